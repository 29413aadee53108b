// Contexts for Java programs: capabilities, pixel formats, the JAWT holder,
// context creation, palettes and offscreen bitmaps.  Everything here is
// exported for other native code.
#pragma once

#include <jawt.h>
#include <jni.h>
#include <stdint.h>

#include "loader/exports.h"
#include "platform/platform.h"

// The widest and highest offscreen bitmap: 1 GiB at 32 bits per pixel.
#define TAVORO_MAX_BITMAP_SIDE 16384

// The native mirror of a Java tavoro.GLCapabilities object.
struct GLCapabilities {
    int32_t buffer;
    int32_t color;
    int32_t stereo;
    int32_t depthBits;
    int32_t stencilBits;
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t alphaBits;
    int32_t accumRedBits;
    int32_t accumGreenBits;
    int32_t accumBlueBits;
    int32_t accumAlphaBits;
    int32_t gl_supported;
    int32_t nativeVisualID;
};

// The drawing surface of one context and the device context to render to.
// Offscreen holders skip every JAWT step.
struct JAWTHolder {
    JAWT_DrawingSurface *ds;
    JAWT_DrawingSurfaceInfo *dsi;
    void *dsi_win;  // the platform info of dsi (JAWT_X11DrawingSurfaceInfo here)
    HDC hdc;
    int own_hdc;
    int lock_result;
    int offscreen;
    jboolean result;
    int locked;  // Locks taken and not yet given back: Unlock only what was locked
    int64_t handle;  // what Java holds: the holder's name in the registry of live objects
};

extern "C" {
// Capabilities record (conversions, fill from a device context, print).
TAVORO_EXPORT jboolean javaGLCapabilities2NativeGLCapabilities(JNIEnv *env, jobject caps, GLCapabilities *rec);
TAVORO_EXPORT jboolean nativeGLCapabilities2JavaGLCapabilities(JNIEnv *env, jobject caps, const GLCapabilities *rec);
TAVORO_EXPORT jboolean setGLCapabilities(HDC dc, int format, GLCapabilities *rec);
TAVORO_EXPORT void printGLCapabilities(const GLCapabilities *rec);
TAVORO_EXPORT int PixelFormatDescriptorFromDc(HDC dc, PIXELFORMATDESCRIPTOR *pfd);

// Pixel format selection.
TAVORO_EXPORT void setPixelFormatByGLCapabilities(PIXELFORMATDESCRIPTOR *pfd, const GLCapabilities *rec,
                                                  int offscreen, HDC dc);
// False for a stored format number the device context does not have; the
// platform's failures with valid arguments end the process.
TAVORO_EXPORT jboolean SetDCPixelFormat(HDC dc, HDC unused, GLCapabilities *rec, int offscreen, int verbose);

// JAWT steps.
TAVORO_EXPORT jboolean jawt_init(const char *file);
TAVORO_EXPORT jboolean jawt_create_offscreen(JNIEnv *env, JAWTHolder **holder, jboolean verbose);
TAVORO_EXPORT jboolean jawt_create_open(JNIEnv *env, jobject component, JAWTHolder **holder, jboolean verbose);
TAVORO_EXPORT jboolean jawt_open(JNIEnv *env, jobject component, JAWTHolder *holder, jboolean verbose);
TAVORO_EXPORT jboolean jawt_lock(JNIEnv *env, JAWTHolder *holder, jboolean ignore_surface_changed, jboolean verbose);
TAVORO_EXPORT jboolean jawt_unlock(JNIEnv *env, JAWTHolder *holder, jboolean verbose);
TAVORO_EXPORT jboolean jawt_close_unlock(JNIEnv *env, JAWTHolder *holder, jboolean verbose);
TAVORO_EXPORT jboolean jawt_free_close_unlock(JNIEnv *env, JAWTHolder **holder, jboolean verbose);

// Context creation, offscreen bitmaps and palettes.
TAVORO_EXPORT HGLRC get_GC(HDC *dc, GLCapabilities *rec, HGLRC share, jboolean offscreen, int width, int height,
                           HBITMAP *bitmap, jboolean verbose);
// False, with nothing made, for a size out of 1 to TAVORO_MAX_BITMAP_SIDE
// and when no memory DC can be made.
TAVORO_EXPORT jboolean CreateCompatibleDIBDC(HDC *dc, HBITMAP *bitmap, int width, int height);
TAVORO_EXPORT void resizeDIB(HDC dc, HBITMAP *bitmap, int unused);
TAVORO_EXPORT HPALETTE GetOpenGLPalette(HDC dc);
TAVORO_EXPORT HPALETTE setupPalette(HDC dc);

// Type report.
TAVORO_EXPORT jboolean testJavaGLTypes(jboolean verbose);
TAVORO_EXPORT jboolean testWin32Java(void);
}

// Dump of a descriptor into the shared 2000-byte buffer.
const char *pixel_format_descriptor_text(const PIXELFORMATDESCRIPTOR *pfd, int format);
// Dump of the pixel format currently set on a device context.
const char *dc_pixel_format_text(HDC dc);

// Lets go of the calling thread's context and deletes rc: a context made
// and not handed to Java.
void context_discard(HGLRC rc);

// The holder a handle from Java names, for the natives: 0 gives true and
// null (no holder); any other handle that names no live holder gives false
// with an IllegalArgumentException pending.
bool jawt_holder_arg(JNIEnv *env, jlong handle, const char *native, JAWTHolder **holder);

// The first step of jawt_create_open: a new holder for a component, not yet open.
JAWTHolder *jawt_create(JAWTHolder **holder, jboolean verbose);

// jawt_open, then jawt_lock, as every native that draws on a component's
// surface starts: the step that failed, after printing open_failure (always)
// or lock_failure (when not null). The caller gives the holder back.
enum JawtStep { JAWT_OPEN_AND_LOCKED, JAWT_OPEN_FAILED, JAWT_LOCK_FAILED };
JawtStep jawt_open_lock(JNIEnv *env, jobject component, JAWTHolder *holder, jboolean ignore_surface_changed,
                        jboolean verbose, const char *open_failure, const char *lock_failure);

// The process-wide native debug flag, set by every open.
extern bool tavoro_native_debug;

// JAWT as the library is loaded: not loaded, not initialised, no holders,
// counters at 0.
void jawt_reset();
