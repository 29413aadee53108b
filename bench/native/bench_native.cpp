// JNI side of the benchmark: the floors a GL native is measured against, a
// headless EGL context, and the same loops in C against the machine's GL and
// GLU, timed in C so that no JNI transition is counted.
#include "bench_native.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <jni.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "support/egl_pbuffer.h"

#ifndef GL_RASTERIZER_DISCARD
#  define GL_RASTERIZER_DISCARD 0x8C89
#endif

namespace {

// Defeats dead-store elimination of the values the loops read back.
volatile int g_sink;

EglPbuffer g_pbuffer;

void **g_redirected = nullptr;
void *g_saved = nullptr;

// Tessellator callbacks that only count.
long g_tessVertices, g_tessPrimitives;
void GLAPIENTRY count_begin(GLenum) { ++g_tessPrimitives; }
void GLAPIENTRY count_vertex(void *) { ++g_tessVertices; }
void GLAPIENTRY count_end() {}
void GLAPIENTRY count_error(GLenum) { g_tessPrimitives = -1000000000L; }
void GLAPIENTRY keep_first(GLdouble *, void *data[4], GLfloat *, void **out) { *out = data[0]; }

}  // namespace

extern "C" {

// ---- floors: instance natives with the arguments of the GL natives ---------

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_empty3f(JNIEnv *, jobject, jfloat, jfloat, jfloat) {}

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_empty4f(JNIEnv *, jobject, jfloat, jfloat, jfloat, jfloat) {}

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_pointer3f(JNIEnv *, jobject, jfloat x, jfloat y, jfloat z)
{
    auto fn = bench_ptr3f;
    if (fn)
        fn(x, y, z);
}

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_pointer4f(JNIEnv *, jobject, jfloat r, jfloat g, jfloat b, jfloat a)
{
    auto fn = bench_ptr4f;
    if (fn)
        fn(r, g, b, a);
}

// Critical pin, an empty call through a pointer, release: an output array
// released with mode 0, as glGetIntegerv's.
JNIEXPORT void JNICALL Java_tavoro_bench_Floor_pinnedOutput(JNIEnv *env, jobject, jint pname, jintArray data)
{
    auto fn = bench_ptr_iv;
    if (!fn)
        return;
    jint *p = nullptr;
    if (data && !(p = static_cast<jint *>(env->GetPrimitiveArrayCritical(data, nullptr))))
        return;
    fn(pname, p);
    if (data)
        env->ReleasePrimitiveArrayCritical(data, p, 0);
}

// The same for an input array, released with JNI_ABORT, as glLightfv's.
JNIEXPORT void JNICALL Java_tavoro_bench_Floor_pinnedInput(JNIEnv *env, jobject, jint light, jint pname,
                                                           jfloatArray params)
{
    auto fn = bench_ptr_fv;
    if (!fn)
        return;
    jfloat *p = nullptr;
    if (params && !(p = static_cast<jfloat *>(env->GetPrimitiveArrayCritical(params, nullptr))))
        return;
    fn(light, pname, p);
    if (params)
        env->ReleasePrimitiveArrayCritical(params, p, JNI_ABORT);
}

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_upcall(JNIEnv *env, jclass, jobject target, jint calls)
{
    jclass cls = env->GetObjectClass(target);
    jmethodID mid = env->GetMethodID(cls, "vertex", "([D)V");
    env->DeleteLocalRef(cls);
    if (!mid)
        return;
    double v[3] = {0.5, 0.25, 0};
    for (int i = 0; i < calls; ++i) {
        jdoubleArray a = env->NewDoubleArray(3);
        if (!a)
            return;
        env->SetDoubleArrayRegion(a, 0, 3, v);
        env->CallVoidMethod(target, mid, a);
        env->GetDoubleArrayRegion(a, 0, 3, v);
        env->DeleteLocalRef(a);
    }
}

// Points a dispatch entry of the loaded deliverable at the empty function of
// the same shape, so that the binding's own cost can be set beside the floor
// without the driver. Only one entry is redirected at a time.
JNIEXPORT jboolean JNICALL Java_tavoro_bench_Floor_redirectEntry(JNIEnv *env, jclass, jstring library,
                                                                 jstring entry, jint arity)
{
    if (g_redirected)
        return JNI_FALSE;
    const char *lib = env->GetStringUTFChars(library, nullptr);
    const char *name = env->GetStringUTFChars(entry, nullptr);
    void *handle = dlopen(lib, RTLD_NOW | RTLD_NOLOAD);
    void **slot = handle ? static_cast<void **>(dlsym(handle, name)) : nullptr;
    env->ReleaseStringUTFChars(library, lib);
    env->ReleaseStringUTFChars(entry, name);
    if (handle)
        dlclose(handle);
    if (!slot)
        return JNI_FALSE;
    g_redirected = slot;
    g_saved = *slot;
    switch (arity) {
    case 3: *slot = reinterpret_cast<void *>(&bench_empty3f); break;
    case 4: *slot = reinterpret_cast<void *>(&bench_empty4f); break;
    case -2: *slot = reinterpret_cast<void *>(&bench_empty_iv); break;  // glGetIntegerv's shape
    default: *slot = reinterpret_cast<void *>(&bench_empty_fv); break;  // glLightfv's
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_tavoro_bench_Floor_restoreEntry(JNIEnv *, jclass)
{
    if (g_redirected)
        *g_redirected = g_saved;
    g_redirected = nullptr;
}

// ---- a headless desktop GL context ----------------------------------------

JNIEXPORT jboolean JNICALL Java_tavoro_bench_Egl_makeCurrent(JNIEnv *, jclass, jint width, jint height)
{
    return egl_pbuffer_open(&g_pbuffer, width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_tavoro_bench_Egl_release(JNIEnv *, jclass)
{
    egl_pbuffer_close(&g_pbuffer);
}

// ---- the same loops in C; each returns the elapsed nanoseconds ------------

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_indirect3f(JNIEnv *, jclass, jint calls)
{
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        bench_ptr3f(i * 1e-3f, 0.5f, 0.25f);
    return now_ns() - t0;
}

// glBegin(GL_POINTS), `per_batch` vertices, glEnd, `batches` times: the loop
// the Java side runs.
JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_vertex3f(JNIEnv *, jclass, jint batches, jint per_batch)
{
    long long t0 = now_ns();
    for (int b = 0; b < batches; ++b) {
        glBegin(GL_POINTS);
        for (int i = 0; i < per_batch; ++i)
            glVertex3f(i * 1e-3f, 0.5f, 0.25f);
        glEnd();
    }
    return now_ns() - t0;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_color4f(JNIEnv *, jclass, jint calls)
{
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glColor4f(i * 1e-6f, 0.5f, 0.25f, 1.0f);
    return now_ns() - t0;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_getIntegerv(JNIEnv *, jclass, jint calls)
{
    GLint v[4];
    int sum = 0;
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i) {
        glGetIntegerv(GL_VIEWPORT, v);
        sum += v[2];
    }
    long long t = now_ns() - t0;
    g_sink = sum;
    return t;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_lightfv(JNIEnv *, jclass, jint calls)
{
    GLfloat v[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glLightfv(GL_LIGHT0, GL_AMBIENT, v);
    return now_ns() - t0;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_readPixels(JNIEnv *, jclass, jint width, jint height, jint read_buffer,
                                                             jint reads)
{
    size_t bytes = size_t(width) * size_t(height) * 4;
    unsigned char *buffer = static_cast<unsigned char *>(malloc(bytes));
    if (!buffer)
        return -1;
    memset(buffer, 0, bytes);  // fault the pages in outside the timing
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(read_buffer);
    glFinish();
    long long t0 = now_ns();
    for (int i = 0; i < reads; ++i)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    long long t = now_ns() - t0;
    g_sink = buffer[bytes / 2];
    free(buffer);
    return glGetError() == GL_NO_ERROR ? t : -1;
}

// The same reads into a Java array, pinned once for all of them: the
// reference of the readback rows, which GL writes into the same memory as
// theirs (the bench holds the pin for a batch; no program should).
JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_readPixelsInto(JNIEnv *env, jclass, jint width, jint height,
                                                                 jint read_buffer, jarray array, jint reads)
{
    const long long elem = env->IsInstanceOf(array, env->FindClass("[B"))   ? 1
                           : env->IsInstanceOf(array, env->FindClass("[S")) ? 2
                                                                             : 4;
    if (env->GetArrayLength(array) * elem < width * 4LL * height)
        return -1;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(read_buffer);
    glFinish();
    void *data = env->GetPrimitiveArrayCritical(array, nullptr);
    if (!data)
        return -1;
    long long t0 = now_ns();
    for (int i = 0; i < reads; ++i)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data);
    long long t = now_ns() - t0;
    env->ReleasePrimitiveArrayCritical(array, data, 0);
    return glGetError() == GL_NO_ERROR ? t : -1;
}

// The vertex array of `floats` floats (x, y, z points) set and drawn as
// points `frames` times, from data that stays where it is.
JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_drawArray(JNIEnv *, jclass, jint floats, jint frames)
{
    float *data = static_cast<float *>(malloc(sizeof(float) * size_t(floats)));
    if (!data)
        return -1;
    for (int i = 0; i < floats; ++i)
        data[i] = (i % 3 == 2) ? 0.0f : float((i * 7919LL) % 2000) / 1000.0f - 1.0f;
    glEnableClientState(GL_VERTEX_ARRAY);
    glFinish();
    long long t0 = now_ns();
    for (int f = 0; f < frames; ++f) {
        glVertexPointer(3, GL_FLOAT, 0, data);
        glDrawArrays(GL_POINTS, 0, floats / 3);
    }
    glFinish();
    long long t = now_ns() - t0;
    glDisableClientState(GL_VERTEX_ARRAY);
    free(data);
    return glGetError() == GL_NO_ERROR ? t : -1;
}

// A framebuffer object with an RGBA8 colour renderbuffer, bound for drawing
// and reading, so that readback can be measured from the kind of surface an
// FBO-based offscreen drawable reads from. Returns the colour buffer to read,
// 0 if the framebuffer is incomplete.
JNIEXPORT jint JNICALL Java_tavoro_bench_CRef_bindFramebuffer(JNIEnv *, jclass, jint width, jint height)
{
    static GLuint fbo, colour;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? GL_COLOR_ATTACHMENT0 : 0;
}

// Back to the surface's own framebuffer (`buffer` is its draw buffer).
JNIEXPORT void JNICALL Java_tavoro_bench_CRef_unbindFramebuffer(JNIEnv *, jclass, jint buffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(buffer);
    glReadBuffer(buffer);
}

// One polygon of `count` vertices: a star (radii alternating 1 and 0.5) or a
// circle, tessellated with counting callbacks. Returns the nanoseconds from
// gluTessBeginPolygon to the end of gluTessEndPolygon, or -1 on a GLU error.
JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_tessellate(JNIEnv *, jclass, jint count, jboolean star)
{
    GLdouble *xyz = static_cast<GLdouble *>(malloc(sizeof(GLdouble) * 3 * count));
    if (!xyz)
        return -1;
    for (int i = 0; i < count; ++i) {
        double a = 2 * M_PI * i / count, r = star && (i & 1) ? 0.5 : 1.0;
        xyz[3 * i] = r * cos(a);
        xyz[3 * i + 1] = r * sin(a);
        xyz[3 * i + 2] = 0;
    }
    GLUtesselator *tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(count_begin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(count_vertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(count_end));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(count_error));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(keep_first));
    g_tessVertices = g_tessPrimitives = 0;
    long long t0 = now_ns();
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (int i = 0; i < count; ++i)
        gluTessVertex(tess, xyz + 3 * i, xyz + 3 * i);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    long long t = now_ns() - t0;
    gluDeleteTess(tess);
    free(xyz);
    return g_tessPrimitives < 0 || g_tessVertices == 0 ? -1 : t;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_CRef_lastTessVertices(JNIEnv *, jclass)
{
    return g_tessVertices;
}

}  // extern "C"
