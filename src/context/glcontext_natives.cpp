// The lifecycle natives of tavoro.GLContext: open, make current, free, swap,
// destroy, and the informational natives.
#include <stdio.h>
#include <string.h>

#include "context/context.h"
#include "context/context_attribs.h"
#include "context/context_natives.h"
#include "gl/context_release.h"
#include "gl/read_resolve.h"
#include "jni/jni_handle.h"
#include "jni/version.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "log/log.h"
#include "platform/gl_constants.h"
#include "platform/gltypes.h"
#include "platform/wgl_arb.h"

// Implements the Java side's context lifecycle on top of get_GC and a JAWTHolder, which carries
// the drawing surface and its DC. Open builds the holder and context and stores their handles in
// Java fields; make current locks the surface and leaves it locked, free unbinds and unlocks, and
// swap presents through the holder's DC in between. Destroy reads the handles back, tears
// everything down and clears the fields. This debug flag is shared by the whole process: each open
// that finds the Java field overwrites it, and make current and destroy read it.
bool tavoro_native_debug;

// Declared here for the direct call in testJavaGLTypes, which passes null for both arguments, so
// the implementation must not use either of them.
extern "C" JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_useJAWT(JNIEnv *, jobject);

namespace {

// A missing field in the late lookups only fails the open, which goes on:
// the lookup's exception must not stay pending across the JNI calls that follow.
jfieldID late_field(JNIEnv *env, jclass cls, const char *name, const char *sig)
{
    jfieldID id = env->GetFieldID(cls, name, sig);
    if (!id)
        env->ExceptionClear();
    return id;
}

// A class the open checks an argument against; without it (and its failure
// printed when debugging) the check is skipped.
jclass check_class(JNIEnv *env, const char *name, bool debug, const char *missing)
{
    jclass cls = env->FindClass(name);
    // A failed FindClass leaves an exception pending; it is cleared below because the open goes on
    // to make further JNI calls.
    if (!env->ExceptionCheck() && cls)
        return cls;
    if (debug)
        log_write(LOG_ERR, LOG_FLUSH, missing);
    env->ExceptionClear();
    return nullptr;
}

// Gives back what an open made but could not hand to Java.
void discard(JNIEnv *env, JAWTHolder **holder, HGLRC rc, HBITMAP bitmap)
{
    if (rc)
        context_discard(rc);
    if (bitmap) {
        if ((*holder)->hdc)
            DeleteDC((*holder)->hdc);
        (*holder)->hdc = nullptr;
        (*holder)->own_hdc = 0;
        DeleteObject(bitmap);
    }
    jawt_free_close_unlock(env, holder, JNI_FALSE);
}

// Whether a context's default framebuffer is a surface the library made, whose
// reads it resolves: on Windows only the offscreen bitmap (a window's pixel
// format is the driver's, which resolves its reads), elsewhere every surface
// (made over EGL, read one sample per pixel).
bool surface_of_library(bool offscreen)
{
#if defined(_WIN32)
    return offscreen;
#else
    (void)offscreen;
    return true;
#endif
}
}  // namespace

jboolean testWin32Java(void)
{
    return JNI_TRUE;
}

// The sizes are printed for a reader to compare; the result is JNI_TRUE with or without output.
jboolean testJavaGLTypes(jboolean verbose)
{
    if (!verbose)
        return JNI_TRUE;
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLbyte %d\n", int(sizeof(GLbyte)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLshort %d\n", int(sizeof(GLshort)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLint %d\n", int(sizeof(GLint)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLfloat %d\n", int(sizeof(GLfloat)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLdouble %d\n", int(sizeof(GLdouble)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLubyte %d\n", int(sizeof(GLubyte)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLboolean %d\n", int(sizeof(GLboolean)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLushort %d\n", int(sizeof(GLushort)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLuint %d\n", int(sizeof(GLuint)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLenum %d\n", int(sizeof(GLenum)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "GLbitfield %d\n", int(sizeof(GLbitfield)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "\njboolean %d\n", int(sizeof(jboolean)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jbyte %d\n", int(sizeof(jbyte)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jchar %d\n", int(sizeof(jchar)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jshort %d\n", int(sizeof(jshort)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jint %d\n", int(sizeof(jint)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jlong %d\n", int(sizeof(jlong)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jfloat %d\n", int(sizeof(jfloat)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "jdouble %d\n", int(sizeof(jdouble)));
    log_print(LOG_ERR, LOG_NO_FLUSH, "\nPointerHolder %d\n", int(sizeof(intptr_t)));
    // The lines before this one are written without a flush; this last one flushes the block.
    log_print(LOG_ERR, LOG_FLUSH, "Tavoro: useJAWT=%d\n\n", int(Java_tavoro_GLContext_useJAWT(nullptr, nullptr)));
    return JNI_TRUE;
}

extern "C" {
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_openOpenGLNative(JNIEnv *env, jobject self, jobject component)
{
    jclass cls = env->GetObjectClass(self);
    if (!cls) {
        log_print(LOG_ERR, LOG_FLUSH, "oo0.0 cls==0\n");
        return JNI_FALSE;
    }
    jfieldID fdebug = env->GetStaticFieldID(cls, "tvoNativeDebug", "Z");
    if (!fdebug) {
        log_print(LOG_ERR, LOG_FLUSH, "oo0.2 fverbose==0\n");
        return JNI_FALSE;
    }
    tavoro_native_debug = env->GetStaticBooleanField(cls, fdebug);
    const bool debug = tavoro_native_debug;
    const jboolean jdebug = debug ? JNI_TRUE : JNI_FALSE;
    if (debug) {
        log_print(LOG_ERR, LOG_FLUSH, "sizes:\n jlong=%d\n HGLRC=%d\n HDC=%d\n", int(sizeof(jlong)), int(sizeof(HGLRC)),
                  int(sizeof(HDC)));
    }
    testWin32Java();
    bool ok = testJavaGLTypes(jdebug);

    jfieldID fpdata = env->GetFieldID(cls, "pData", "J");
    if (!fpdata) {
        ok = false;
    } else {
        jlong old = env->GetLongField(self, fpdata);
        if (debug)
            log_print(LOG_ERR, LOG_NO_FLUSH, "received pData : %d\n", int(old));
    }

    jfieldID fwindow = nullptr, fcontext = nullptr, foffscreen = nullptr, fcaps = nullptr;
    jboolean offscreen = JNI_FALSE;
    jobject caps_obj = nullptr;
    bool lookups = ok;
    if (ok) {
        lookups = (fwindow = env->GetFieldID(cls, "windowHandle", "J")) &&
                  (fcontext = env->GetFieldID(cls, "glContext", "J")) &&
                  (foffscreen = env->GetFieldID(cls, "offScreenRenderer", "Z"));
        if (lookups)
            offscreen = env->GetBooleanField(self, foffscreen);
        if (!env->ExceptionCheck()) {
            fcaps = env->GetFieldID(cls, "glCaps", "Ltavoro/GLCapabilities;");
            if (!fcaps)
                log_print(LOG_ERR, LOG_FLUSH, "fglCaps not accessible !\n");
            else
                caps_obj = env->GetObjectField(self, fcaps);
        }
    }
    if (!ok || !lookups || !fcaps || !caps_obj) {
        log_print(LOG_ERR, LOG_FLUSH, "\nTavoro openOpenGL ERROR: ZERO capsObj was fetched by GetObjectField !\n");
        return JNI_FALSE;
    }

    jclass caps_class =
        check_class(env, "tavoro/GLCapabilities", debug,
                    "Tavoro: openOpen FindClass tavoro/GLCapabilities failed, cannot check glCaps object\n");
    if (caps_class && !env->IsInstanceOf(caps_obj, caps_class)) {
        log_print(LOG_ERR, LOG_FLUSH, "\nTavoro openOpenGL ERROR: glCaps is not instanceof tavoro/GLCapabilities !\n");
        return JNI_FALSE;
    }

    GLCapabilities caps;
    memset(&caps, 0, sizeof caps);
    if (!javaGLCapabilities2NativeGLCapabilities(env, caps_obj, &caps)) {
        log_print(LOG_ERR, LOG_FLUSH, "\nTavoro ERROR: glCaps Object is not valid !\n");
        return JNI_FALSE;
    }

    jint width = 0, height = 0;
    jlong share_handle = 0;
    jfieldID fpixmap = nullptr, f;
    if ((f = late_field(env, cls, "createwinw", "I")) && ((width = env->GetIntField(self, f)), true) &&
        (f = late_field(env, cls, "createwinh", "I")) && ((height = env->GetIntField(self, f)), true) &&
        (f = late_field(env, cls, "sharedGLContextNative", "J")) &&
        ((share_handle = env->GetLongField(self, f)), true) && (fpixmap = late_field(env, cls, "pixmapHandle", "J"))) {
    } else {
        ok = false;
    }

    ContextAttribs asked{};
    const bool attrib_fields = context_attribs_read(env, caps_obj, &asked);
    // Contexts that share objects have one reset strategy and one error mode.
    ContextAttribs share_has{};
    if (share_handle && context_attribs_of(jni_pointer<HGLRC>(share_handle), &share_has)) {
        std::string conflict = context_attribs_share_conflict(asked, share_has);
        if (!conflict.empty()) {
            log_print(LOG_ERR, LOG_FLUSH, "%s requested, shared with %s; %s\n", context_attribs_text(asked).c_str(),
                      context_attribs_text(share_has).c_str(), conflict.c_str());
            return JNI_FALSE;
        }
    }

    if (offscreen) {
        caps.buffer = 0;
        if (debug)
            log_print(LOG_ERR, LOG_FLUSH, "\nTavoro:  (USING OFFSCREEN GLPIXMAP BUFFER,\n\t forced: !doubleBuffer)\n");
    }

    jclass component_class =
        check_class(env, "java/awt/Component", debug,
                    "Tavoro: openOpen FindClass java/awt/Component failed, cannot check canvas object\n");
    if (ok) {
        if (!component && !offscreen) {
            log_print(LOG_ERR, LOG_FLUSH, "\nTavoro ERROR: canvas == NULL !\n");
            ok = false;
        } else if (component && component_class && !env->IsInstanceOf(component, component_class)) {
            log_print(LOG_ERR, LOG_FLUSH, "\nTavoro ERROR: canvas is not instanceof java/awt/Component !\n");
            ok = false;
        }
    }

    JAWTHolder *holder = nullptr;
    if (offscreen) {
        jawt_create_offscreen(env, &holder, jdebug);
    } else {
        const char *open_failure = "\nTavoro ERROR: openOpen could not create&open JAWT reference!\n";
        if (!jawt_create(&holder, jdebug)) {
            log_write(LOG_ERR, LOG_FLUSH, open_failure);
            return JNI_FALSE;
        }
        if (jawt_open_lock(env, component, holder, JNI_TRUE, jdebug, open_failure,
                           "\nTavoro ERROR: openOpen could not lock JAWT reference!\n") != JAWT_OPEN_AND_LOCKED) {
            jawt_free_close_unlock(env, &holder, JNI_FALSE);
            return JNI_FALSE;
        }
    }
    if (!holder)
        return JNI_FALSE;

    HDC dc = nullptr;
    if (!offscreen) {
        dc = holder->hdc;
        width = holder->dsi->bounds.width;
        height = holder->dsi->bounds.height;
    }
    if (disp__wglMakeCurrent)
        disp__wglMakeCurrent(nullptr, nullptr);
    if (!offscreen && !dc) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "get_GC: Error, pData->hdc is zero\n");
        jawt_free_close_unlock(env, &holder, JNI_FALSE);
        return JNI_FALSE;
    }

    HBITMAP bitmap = nullptr;
    HGLRC share = jni_pointer<HGLRC>(share_handle);
    HGLRC rc = context_attribs_asked(asked)
                   ? get_GC_attribs(&dc, &caps, &asked, share, offscreen, width, height, &bitmap, jdebug)
                   : get_GC(&dc, &caps, share, offscreen, width, height, &bitmap, jdebug);
    if (!rc) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "getGC error");
        if (offscreen && bitmap) {
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
        jawt_free_close_unlock(env, &holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (offscreen)
        holder->hdc = dc;
    if (debug) {
        log_print(LOG_OUT, LOG_FLUSH, "\nTavoro: writing capabilities to GLContext's java object\n");
    }
    nativeGLCapabilities2JavaGLCapabilities(env, caps_obj, &caps);
    const ContextAttribs got = context_attribs_current(caps.buffer == 1);
    if (attrib_fields)
        context_attribs_write(env, caps_obj, got);
    if (ok)
        env->SetObjectField(self, fcaps, caps_obj);
    jawt_close_unlock(env, holder, jdebug);
    if (!ok) {
        discard(env, &holder, rc, bitmap);
        return JNI_FALSE;
    }

    env->SetLongField(self, fwindow, holder->handle);
    env->SetLongField(self, fpdata, holder->handle);
    env->SetLongField(self, fpixmap, jni_handle(bitmap));
    if (debug)
        log_print(LOG_ERR, LOG_NO_FLUSH, "go and set pixmapHandle pix: %d; 0x%X\n", int(jni_handle(bitmap)),
                  unsigned(jni_handle(bitmap)));
    env->SetLongField(self, fcontext, jni_handle(rc));
    if (debug)
        log_print(LOG_ERR, LOG_NO_FLUSH, "go and set gc  : %d, 0x%X\n", int(jni_handle(rc)), unsigned(jni_handle(rc)));
    context_attribs_remember(rc, got);
    if (got.samples > 0 && surface_of_library(offscreen))
        read_resolve_mark_current();
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoMakeCurrentNative(JNIEnv *env, jobject, jobject component, jlong,
                                                                      jlong address, jlong context)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoMakeCurrentNative", &holder) || !holder || !context)
        return JNI_FALSE;
    if (context_is_lost(jni_pointer<HGLRC>(context)))
        return JNI_FALSE;  // reset: only destroy is left
    const jboolean debug = tavoro_native_debug ? JNI_TRUE : JNI_FALSE;
    if (jawt_open_lock(env, component, holder, JNI_FALSE, debug,
                       "\nTavoro ERROR: MakeCurrent could not open JAWT reference!\n",
                       debug ? "\nTavoro ERROR: MakeCurrent could not lock JAWT reference!\n" : nullptr) !=
        JAWT_OPEN_AND_LOCKED) {
        jawt_close_unlock(env, holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (disp__wglMakeCurrent && disp__wglMakeCurrent(holder->hdc, jni_pointer<HGLRC>(context)))
        return JNI_TRUE;
    jawt_close_unlock(env, holder, JNI_FALSE);
    return JNI_FALSE;
}

// Unbinds before unlocking, so the context is no longer current when the surface is given up. If
// unbinding fails the surface is still unlocked and only the result reports it. A null holder just
// skips the unlock.
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFreeNative(JNIEnv *env, jobject, jobject, jlong, jlong address,
                                                               jlong)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoFreeNative", &holder))
        return JNI_FALSE;
    jboolean result = JNI_TRUE;
    if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(nullptr, nullptr)) {
        log_print(LOG_ERR, LOG_FLUSH, "tvoFree failed\n");
        result = JNI_FALSE;
    }
    if (holder)
        jawt_close_unlock(env, holder, JNI_FALSE);
    return result;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoSwapNative(JNIEnv *env, jobject, jlong, jlong address, jlong,
                                                               jboolean double_buffered)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoSwapNative", &holder))
        return JNI_FALSE;
    // Nothing is locked here; the call relies on the DC that the holder already carries.
    if (!holder || !holder->hdc) {
        log_write(LOG_ERR, LOG_NO_FLUSH, "Swap does not got the window ...\n");
        return JNI_FALSE;
    }
    // SwapBuffers works on the DC, whereas glFlush acts on the context current on this thread.
    // Offscreen contexts are requested single-buffered, so they belong on the glFlush path.
    if (double_buffered)
        return SwapBuffers(holder->hdc) ? JNI_TRUE : JNI_FALSE;
    if (disp__glFlush)
        disp__glFlush();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoResizeNative(JNIEnv *, jobject, jint, jint)
{
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoDestroyNative(JNIEnv *env, jobject self, jobject component)
{
    bool ok = true;
    jclass cls = env->GetObjectClass(self);
    jfieldID fwindow = nullptr, fcontext = nullptr, fpixmap = nullptr, foffscreen = nullptr, fown = nullptr,
             fpdata = nullptr;
    HGLRC rc = nullptr;
    HBITMAP bitmap = nullptr;
    jboolean own_window = JNI_FALSE;
    jlong holder_handle = 0;
    if (!((fwindow = late_field(env, cls, "windowHandle", "J")) &&
          (fcontext = late_field(env, cls, "glContext", "J")) &&
          ((rc = jni_pointer<HGLRC>(env->GetLongField(self, fcontext))), true) &&
          (fpixmap = late_field(env, cls, "pixmapHandle", "J")) &&
          ((bitmap = jni_pointer<HBITMAP>(env->GetLongField(self, fpixmap))), true) &&
          (foffscreen = late_field(env, cls, "offScreenRenderer", "Z")) &&
          ((void)env->GetBooleanField(self, foffscreen), true) &&
          (fown = late_field(env, cls, "createOwnWindow", "Z")) &&
          ((own_window = env->GetBooleanField(self, fown)), true) && (fpdata = late_field(env, cls, "pData", "J")) &&
          ((holder_handle = env->GetLongField(self, fpdata)), true)))
        ok = false;
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, holder_handle, "tvoDestroyNative", &holder))
        return JNI_FALSE;

    const jboolean debug = tavoro_native_debug ? JNI_TRUE : JNI_FALSE;
    // The context goes also when the surface cannot be locked.
    JawtStep step = jawt_open_lock(env, component, holder, JNI_TRUE, debug,
                                   "\nTavoro ERROR: tvoDestroy could not open JAWT reference!\n",
                                   debug ? "Tavoro: tvoDestroy lock failed\n" : nullptr);
    if (step == JAWT_OPEN_FAILED) {
        jawt_close_unlock(env, holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (step == JAWT_LOCK_FAILED)
        holder->result = JNI_TRUE;
    HDC dc = holder->hdc;
    if (ok) {
        if (!rc && debug)
            log_print(LOG_ERR, LOG_FLUSH, "tvoDestroy error, GL context is 0\n");
        // A context current on another thread is still drawing from its DC
        // and its kept arrays: GL refuses to delete it, and nothing goes.
        if (rc && disp__wglDeleteContext && !disp__wglDeleteContext(rc)) {
            log_print(LOG_ERR, LOG_FLUSH, "\nTavoro ERROR: tvoDestroy could not delete the GL context (current on another thread?), "
                "nothing destroyed\n");
            jawt_close_unlock(env, holder, JNI_FALSE);
            return JNI_FALSE;
        }
        if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(nullptr, nullptr))
            log_print(LOG_ERR, LOG_FLUSH, "tvoDestroy failed (free)\n");
        if (rc) {
            context_state_release(env, rc);  // the arrays GL kept for it, its listener
            context_attribs_forget(rc);
        }
        if (bitmap) {
            if (dc)
                DeleteDC(dc);
            holder->hdc = nullptr;
            holder->own_hdc = 0;
            DeleteObject(bitmap);
            bitmap = nullptr;
            dc = nullptr;
        }
        if (own_window && dc) {
            DeleteDC(dc);
            own_window = JNI_FALSE;
            holder->hdc = nullptr;
            holder->own_hdc = 0;
        }
    }
    jawt_free_close_unlock(env, &holder, JNI_FALSE);
    if (fpdata)
        env->SetLongField(self, fpdata, 0);
    if (fwindow)
        env->SetLongField(self, fwindow, 0);
    if (fcontext)
        env->SetLongField(self, fcontext, 0);
    if (fpixmap)
        env->SetLongField(self, fpixmap, jni_handle(bitmap));
    if (fown)
        env->SetBooleanField(self, fown, own_window);
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoSwapIntervalNative(JNIEnv *env, jobject, jlong address,
                                                                       jlong context, jint interval)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoSwapIntervalNative", &holder) || !holder || !context ||
        holder->offscreen || interval < 0)
        return JNI_FALSE;
    // The interval belongs to the window of the context current on this thread.
    if (!disp__wglGetCurrentContext || disp__wglGetCurrentContext() != jni_pointer<HGLRC>(context) ||
        !disp__wglGetProcAddress)
        return JNI_FALSE;
    auto swap_interval = platform_symbol_cast<TavoroSwapIntervalEXT>(disp__wglGetProcAddress("wglSwapIntervalEXT"));
    return swap_interval && swap_interval(interval) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_tavoro_GLContext_tvoResetStatusNative(JNIEnv *, jobject, jlong context)
{
    typedef GLenum(GLAPIENTRY * ResetStatusFn)();
    HGLRC rc = jni_pointer<HGLRC>(context);
    int status = 0;
    if (!rc || context_lost_status(rc, &status))
        return status;
    if (!disp__wglGetCurrentContext || disp__wglGetCurrentContext() != rc)
        return GL_NO_ERROR;
    auto reset_status = platform_symbol_cast<ResetStatusFn>(loader_later_entry("glGetGraphicsResetStatus"));
    if (!reset_status)
        reset_status = platform_symbol_cast<ResetStatusFn>(loader_later_entry("glGetGraphicsResetStatusARB"));
    status = reset_status ? int(reset_status()) : GL_NO_ERROR;
    if (status != GL_NO_ERROR)
        context_mark_lost(rc, status);
    return status;
}

JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVersionNative(JNIEnv *env, jobject)
{
    return env->NewStringUTF(TAVORO_LIBRARY_VERSION);
}

JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVendorNative(JNIEnv *env, jobject)
{
    return env->NewStringUTF(TAVORO_LIBRARY_VENDOR);
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoCheckGLTypesNative(JNIEnv *, jobject)
{
    // Forces the printout whatever the debug flag says.
    return testJavaGLTypes(JNI_TRUE);
}
}
