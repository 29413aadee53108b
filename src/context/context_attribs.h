// The context fields of tavoro.GLCapabilities beside the design's record:
// GL version and profile, debug, forward-compatible, robust and no-error
// flags, samples and sRGB.  At their defaults a context is made the
// wglCreateContext way, as before they existed; otherwise through
// wglCreateContextAttribsARB (and wglChoosePixelFormatARB for samples and
// sRGB), and a request the driver cannot meet fails with one line.
#pragma once

#include <jni.h>
#include <stdint.h>

#include <string>

#include "context/context.h"

enum { CONTEXT_PROFILE_ANY = 0, CONTEXT_PROFILE_CORE = 1, CONTEXT_PROFILE_COMPATIBILITY = 2 };

struct ContextAttribs {
    int32_t majorVersion, minorVersion, profile;
    bool debug, forwardCompatible, robust, noError;
    int32_t samples;
    bool sRGB;
};

// Reads the fields; a class without them reads as nothing asked (false,
// with no exception left pending).
bool context_attribs_read(JNIEnv *env, jobject caps, ContextAttribs *out);
// Writes the fields that exist on the object.
void context_attribs_write(JNIEnv *env, jobject caps, const ContextAttribs &attribs);
// Whether any field differs from its default.
bool context_attribs_asked(const ContextAttribs &a);
// What the calling thread's current context has, from GL's queries; leaves
// no GL error behind (the context is new: there is none of the program's).
ContextAttribs context_attribs_current(int doublebuffered);
// "GL 3.3 core profile with debug, robust access" and the like, for messages.
std::string context_attribs_text(const ContextAttribs &a);

// get_GC with the context fields asked for: the same steps, with the pixel
// format from wglChoosePixelFormatARB when samples or sRGB are asked and the
// context from wglCreateContextAttribsARB, checked against the request
// before it is handed out.  Null after one line on standard error that says
// what was asked and what the driver offers.  Exported for other native code.
extern "C" TAVORO_EXPORT HGLRC get_GC_attribs(HDC *dc, GLCapabilities *rec, const ContextAttribs *asked, HGLRC share,
                                              jboolean offscreen, int width, int height, HBITMAP *bitmap,
                                              jboolean verbose);

// What each open context of the library has, for the checks of a shared
// context and of a reset.
void context_attribs_remember(HGLRC rc, const ContextAttribs &a);
bool context_attribs_of(HGLRC rc, ContextAttribs *out);
void context_attribs_forget(HGLRC rc);
// The reason two contexts cannot share objects, or empty when they can.
std::string context_attribs_share_conflict(const ContextAttribs &asked, const ContextAttribs &share);

// A reset seen by getResetStatus: the context stays lost, with that status,
// until it is destroyed.
void context_mark_lost(HGLRC rc, int status);
bool context_is_lost(HGLRC rc);
bool context_lost_status(HGLRC rc, int *status);
