// The lifecycle natives of tavoro.GLContext: open, make current, free, swap,
// destroy, and the informational natives.
#include <stdio.h>
#include <string.h>

#include <type_traits>

#include "context/context.h"
#include "gl/deferred.h"
#include "loader/generated/dispatch.h"

bool tavoro_native_debug;

extern "C" JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_useJAWT(JNIEnv *, jobject);

namespace {
const char kVersion[] = "2.8.2.0";
const char kVendor[] = "Tavoro native GL binding";

void err(const char *text)
{
    fputs(text, stderr);
    fflush(stderr);
}

template <class T> jlong handle(T *p)
{
    return static_cast<jlong>(reinterpret_cast<intptr_t>(p));
}

template <class T> T *from_handle(jlong v)
{
    return reinterpret_cast<T *>(static_cast<intptr_t>(v));
}

// A missing field in the late lookups only fails the open, which goes on:
// the lookup's exception must not stay pending across the JNI calls that follow.
jfieldID late_field(JNIEnv *env, jclass cls, const char *name, const char *sig)
{
    jfieldID id = env->GetFieldID(cls, name, sig);
    if (!id)
        env->ExceptionClear();
    return id;
}

// Gives back what an open made but could not hand to Java.
void discard(JNIEnv *env, JAWTHolder **holder, HGLRC rc, HBITMAP bitmap)
{
    if (rc) {
        if (disp__wglMakeCurrent)
            disp__wglMakeCurrent(nullptr, nullptr);
        if (disp__wglDeleteContext)
            disp__wglDeleteContext(rc);
    }
    if (bitmap) {
        if ((*holder)->hdc)
            DeleteDC((*holder)->hdc);
        (*holder)->hdc = nullptr;
        (*holder)->own_hdc = 0;
        DeleteObject(bitmap);
    }
    jawt_free_close_unlock(env, holder, JNI_FALSE);
}
}  // namespace

jboolean testWin32Java(void)
{
    return JNI_TRUE;
}

jboolean testJavaGLTypes(jboolean verbose)
{
    if (!verbose)
        return JNI_TRUE;
    fprintf(stderr, "GLbyte %d\n", int(sizeof(GLbyte)));
    fprintf(stderr, "GLshort %d\n", int(sizeof(GLshort)));
    fprintf(stderr, "GLint %d\n", int(sizeof(GLint)));
    fprintf(stderr, "GLfloat %d\n", int(sizeof(GLfloat)));
    fprintf(stderr, "GLdouble %d\n", int(sizeof(GLdouble)));
    fprintf(stderr, "GLubyte %d\n", int(sizeof(GLubyte)));
    fprintf(stderr, "GLboolean %d\n", int(sizeof(GLboolean)));
    fprintf(stderr, "GLushort %d\n", int(sizeof(GLushort)));
    fprintf(stderr, "GLuint %d\n", int(sizeof(GLuint)));
    fprintf(stderr, "GLenum %d\n", int(sizeof(GLenum)));
    fprintf(stderr, "GLbitfield %d\n", int(sizeof(GLbitfield)));
    fprintf(stderr, "\njboolean %d\n", int(sizeof(jboolean)));
    fprintf(stderr, "jbyte %d\n", int(sizeof(jbyte)));
    fprintf(stderr, "jchar %d\n", int(sizeof(jchar)));
    fprintf(stderr, "jshort %d\n", int(sizeof(jshort)));
    fprintf(stderr, "jint %d\n", int(sizeof(jint)));
    fprintf(stderr, "jlong %d\n", int(sizeof(jlong)));
    fprintf(stderr, "jfloat %d\n", int(sizeof(jfloat)));
    fprintf(stderr, "jdouble %d\n", int(sizeof(jdouble)));
    fprintf(stderr, "\nPointerHolder %d\n", int(sizeof(intptr_t)));
    fprintf(stderr, "Tavoro: useJAWT=%d\n\n", int(Java_tavoro_GLContext_useJAWT(nullptr, nullptr)));
    fflush(stderr);
    return JNI_TRUE;
}

extern "C" {
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_openOpenGLNative(JNIEnv *env, jobject self, jobject component)
{
    jclass cls = env->GetObjectClass(self);
    if (!cls) {
        err("oo0.0 cls==0\n");
        return JNI_FALSE;
    }
    jfieldID fdebug = env->GetStaticFieldID(cls, "tvoNativeDebug", "Z");
    if (!fdebug) {
        err("oo0.2 fverbose==0\n");
        return JNI_FALSE;
    }
    tavoro_native_debug = env->GetStaticBooleanField(cls, fdebug);
    const bool debug = tavoro_native_debug;
    const jboolean jdebug = debug ? JNI_TRUE : JNI_FALSE;
    if (debug) {
        fprintf(stderr, "sizes:\n jlong=%d\n HGLRC=%d\n HDC=%d\n", int(sizeof(jlong)), int(sizeof(HGLRC)),
                int(sizeof(HDC)));
        fflush(stderr);
    }
    testWin32Java();
    bool ok = testJavaGLTypes(jdebug);

    jfieldID fpData = env->GetFieldID(cls, "pData", "J");
    if (!fpData) {
        ok = false;
    } else {
        jlong old = env->GetLongField(self, fpData);
        if (debug)
            fprintf(stderr, "received pData : %d\n", int(old));
    }

    jfieldID fwindow = nullptr, fcontext = nullptr, foffscreen = nullptr, fcaps = nullptr;
    jboolean offscreen = JNI_FALSE;
    jobject capsObj = nullptr;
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
                err("fglCaps not accessible !\n");
            else
                capsObj = env->GetObjectField(self, fcaps);
        }
    }
    if (!ok || !lookups || !fcaps || !capsObj) {
        err("\nTavoro openOpenGL ERROR: ZERO capsObj was fetched by GetObjectField !\n");
        return JNI_FALSE;
    }

    jclass capsClass = env->FindClass("tavoro/GLCapabilities");
    if (env->ExceptionCheck() || !capsClass) {
        if (debug)
            err("Tavoro: openOpen FindClass tavoro/GLCapabilities failed, cannot check glCaps object\n");
        env->ExceptionClear();
    } else if (!env->IsInstanceOf(capsObj, capsClass)) {
        err("\nTavoro openOpenGL ERROR: glCaps is not instanceof tavoro/GLCapabilities !\n");
        return JNI_FALSE;
    }

    GLCapabilities caps;
    memset(&caps, 0, sizeof caps);
    if (!javaGLCapabilities2NativeGLCapabilities(env, capsObj, &caps)) {
        err("\nTavoro ERROR: glCaps Object is not valid !\n");
        return JNI_FALSE;
    }

    jint width = 0, height = 0;
    jlong shareHandle = 0;
    jfieldID fpixmap = nullptr, f;
    if ((f = late_field(env, cls, "createwinw", "I")) && ((width = env->GetIntField(self, f)), true) &&
        (f = late_field(env, cls, "createwinh", "I")) && ((height = env->GetIntField(self, f)), true) &&
        (f = late_field(env, cls, "sharedGLContextNative", "J")) &&
        ((shareHandle = env->GetLongField(self, f)), true) && (fpixmap = late_field(env, cls, "pixmapHandle", "J"))) {
    } else {
        ok = false;
    }

    if (offscreen) {
        caps.buffer = 0;
        if (debug)
            err("\nTavoro:  (USING OFFSCREEN GLPIXMAP BUFFER,\n\t forced: !doubleBuffer)\n");
    }

    jclass componentClass = env->FindClass("java/awt/Component");
    if (env->ExceptionCheck() || !componentClass) {
        if (debug)
            err("Tavoro: openOpen FindClass java/awt/Component failed, cannot check canvas object\n");
        env->ExceptionClear();
        componentClass = nullptr;
    }
    if (ok) {
        if (!component && !offscreen) {
            err("\nTavoro ERROR: canvas == NULL !\n");
            ok = false;
        } else if (component && componentClass && !env->IsInstanceOf(component, componentClass)) {
            err("\nTavoro ERROR: canvas is not instanceof java/awt/Component !\n");
            ok = false;
        }
    }

    JAWTHolder *holder = nullptr;
    if (offscreen) {
        jawt_create_offscreen(env, &holder, jdebug);
    } else {
        if (!jawt_create_open(env, component, &holder, jdebug) || !holder->result) {
            err("\nTavoro ERROR: openOpen could not create&open JAWT reference!\n");
            jawt_free_close_unlock(env, &holder, JNI_FALSE);
            return JNI_FALSE;
        }
        if (!jawt_lock(env, holder, JNI_TRUE, jdebug) || !holder->result) {
            err("\nTavoro ERROR: openOpen could not lock JAWT reference!\n");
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
        printf("get_GC: Error, pData->hdc is zero\n");
        jawt_free_close_unlock(env, &holder, JNI_FALSE);
        return JNI_FALSE;
    }

    HBITMAP bitmap = nullptr;
    HGLRC rc = get_GC(&dc, &caps, from_handle<std::remove_pointer_t<HGLRC>>(shareHandle), offscreen, width, height, &bitmap,
                      jdebug);
    if (!rc) {
        printf("getGC error");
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
        printf("\nTavoro: writing capabilities to GLContext's java object\n");
        fflush(stdout);
    }
    nativeGLCapabilities2JavaGLCapabilities(env, capsObj, &caps);
    if (ok)
        env->SetObjectField(self, fcaps, capsObj);
    jawt_close_unlock(env, holder, jdebug);
    if (!ok) {
        discard(env, &holder, rc, bitmap);
        return JNI_FALSE;
    }

    env->SetLongField(self, fwindow, holder->handle);
    env->SetLongField(self, fpData, holder->handle);
    env->SetLongField(self, fpixmap, handle(bitmap));
    if (debug)
        fprintf(stderr, "go and set pixmapHandle pix: %d; 0x%X\n", int(handle(bitmap)), unsigned(handle(bitmap)));
    env->SetLongField(self, fcontext, handle(rc));
    if (debug)
        fprintf(stderr, "go and set gc  : %d, 0x%X\n", int(handle(rc)), unsigned(handle(rc)));
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoMakeCurrentNative(JNIEnv *env, jobject, jobject component, jlong,
                                                                      jlong address, jlong context)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoMakeCurrentNative", &holder) || !holder || !context)
        return JNI_FALSE;
    const jboolean debug = tavoro_native_debug ? JNI_TRUE : JNI_FALSE;
    if (!jawt_open(env, component, holder, debug) || !holder->result) {
        err("\nTavoro ERROR: MakeCurrent could not open JAWT reference!\n");
        jawt_close_unlock(env, holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (!jawt_lock(env, holder, JNI_FALSE, debug) || !holder->result) {
        if (debug)
            err("\nTavoro ERROR: MakeCurrent could not lock JAWT reference!\n");
        jawt_close_unlock(env, holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (disp__wglMakeCurrent && disp__wglMakeCurrent(holder->hdc, from_handle<std::remove_pointer_t<HGLRC>>(context)))
        return JNI_TRUE;
    jawt_close_unlock(env, holder, JNI_FALSE);
    return JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFreeNative(JNIEnv *env, jobject, jobject, jlong, jlong address,
                                                               jlong)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoFreeNative", &holder))
        return JNI_FALSE;
    jboolean result = JNI_TRUE;
    if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(nullptr, nullptr)) {
        err("tvoFree failed\n");
        result = JNI_FALSE;
    }
    if (holder)
        jawt_close_unlock(env, holder, JNI_FALSE);
    return result;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoSwapNative(JNIEnv *env, jobject, jlong, jlong address, jlong,
                                                               jboolean doubleBuffered)
{
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, address, "tvoSwapNative", &holder))
        return JNI_FALSE;
    if (!holder || !holder->hdc) {
        fputs("Swap does not got the window ...\n", stderr);
        return JNI_FALSE;
    }
    if (doubleBuffered)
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
             fpData = nullptr;
    HGLRC rc = nullptr;
    HBITMAP bitmap = nullptr;
    jboolean ownWindow = JNI_FALSE;
    jlong holderHandle = 0;
    if (!((fwindow = late_field(env, cls, "windowHandle", "J")) &&
          (fcontext = late_field(env, cls, "glContext", "J")) &&
          ((rc = from_handle<std::remove_pointer_t<HGLRC>>(env->GetLongField(self, fcontext))), true) &&
          (fpixmap = late_field(env, cls, "pixmapHandle", "J")) &&
          ((bitmap = static_cast<HBITMAP>(from_handle<void>(env->GetLongField(self, fpixmap)))), true) &&
          (foffscreen = late_field(env, cls, "offScreenRenderer", "Z")) &&
          ((void)env->GetBooleanField(self, foffscreen), true) &&
          (fown = late_field(env, cls, "createOwnWindow", "Z")) &&
          ((ownWindow = env->GetBooleanField(self, fown)), true) && (fpData = late_field(env, cls, "pData", "J")) &&
          ((holderHandle = env->GetLongField(self, fpData)), true)))
        ok = false;
    JAWTHolder *holder;
    if (!jawt_holder_arg(env, holderHandle, "tvoDestroyNative", &holder))
        return JNI_FALSE;

    const jboolean debug = tavoro_native_debug ? JNI_TRUE : JNI_FALSE;
    if (!jawt_open(env, component, holder, debug) || !holder->result) {
        err("\nTavoro ERROR: tvoDestroy could not open JAWT reference!\n");
        jawt_close_unlock(env, holder, JNI_FALSE);
        return JNI_FALSE;
    }
    if (!jawt_lock(env, holder, JNI_TRUE, debug) || !holder->result) {
        if (debug)
            err("Tavoro: tvoDestroy lock failed\n");
        holder->result = JNI_TRUE;
    }
    HDC dc = holder->hdc;
    if (ok) {
        if (!rc && debug)
            err("tvoDestroy error, GL context is 0\n");
        // A context current on another thread is still drawing from its DC
        // and its kept arrays: GL refuses to delete it, and nothing goes.
        if (rc && disp__wglDeleteContext && !disp__wglDeleteContext(rc)) {
            err("\nTavoro ERROR: tvoDestroy could not delete the GL context (current on another thread?), "
                "nothing destroyed\n");
            jawt_close_unlock(env, holder, JNI_FALSE);
            return JNI_FALSE;
        }
        if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(nullptr, nullptr))
            err("tvoDestroy failed (free)\n");
        if (rc)
            deferred_release_context(env, rc);  // the arrays GL kept for it
        if (bitmap) {
            if (dc)
                DeleteDC(dc);
            holder->hdc = nullptr;
            holder->own_hdc = 0;
            DeleteObject(bitmap);
            bitmap = nullptr;
            dc = nullptr;
        }
        if (ownWindow && dc) {
            DeleteDC(dc);
            ownWindow = JNI_FALSE;
            holder->hdc = nullptr;
            holder->own_hdc = 0;
        }
    }
    jawt_free_close_unlock(env, &holder, JNI_FALSE);
    if (fpData)
        env->SetLongField(self, fpData, 0);
    if (fwindow)
        env->SetLongField(self, fwindow, 0);
    if (fcontext)
        env->SetLongField(self, fcontext, 0);
    if (fpixmap)
        env->SetLongField(self, fpixmap, handle(bitmap));
    if (fown)
        env->SetBooleanField(self, fown, ownWindow);
    return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVersionNative(JNIEnv *env, jobject)
{
    return env->NewStringUTF(kVersion);
}

JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVendorNative(JNIEnv *env, jobject)
{
    return env->NewStringUTF(kVendor);
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoCheckGLTypesNative(JNIEnv *, jobject)
{
    return testJavaGLTypes(JNI_TRUE);
}
}
