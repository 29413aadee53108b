// The GL46 figures' C loops, and floors of a native that takes a direct
// buffer: each calls an empty function through a pointer, as the array
// floors do, after getting at the buffer's memory in one of four ways.
#include "bench_native.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <jni.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {
long long now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

jfieldID address_field, position_field, limit_field;
jclass direct_class;

void buffer_fields(JNIEnv *env)
{
    if (address_field)
        return;
    jclass buffer = env->FindClass("java/nio/Buffer");
    address_field = env->GetFieldID(buffer, "address", "J");
    position_field = env->GetFieldID(buffer, "position", "I");
    limit_field = env->GetFieldID(buffer, "limit", "I");
    direct_class = static_cast<jclass>(env->NewGlobalRef(env->FindClass("sun/nio/ch/DirectBuffer")));
}
}  // namespace

extern "C" {

// The VM's direct-buffer functions.
JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_directOutput(JNIEnv *env, jobject, jint pname, jobject data)
{
    auto *p = static_cast<int *>(env->GetDirectBufferAddress(data));
    if (p && env->GetDirectBufferCapacity(data) >= 4)
        bench_ptr_iv(pname, p);
}

// The buffer's fields through JNI, and whether it is direct.
JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_fieldOutput(JNIEnv *env, jobject, jint pname, jobject data)
{
    buffer_fields(env);
    if (!env->IsInstanceOf(data, direct_class))
        return;
    jlong address = env->GetLongField(data, address_field);
    jint position = env->GetIntField(data, position_field), limit = env->GetIntField(data, limit_field);
    if (address && limit - position >= 4)
        bench_ptr_iv(pname, reinterpret_cast<int *>(address) + position);
}

// Java saw that the buffer is direct and passes position and remaining
// elements; the address through JNI.
JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_addressFieldOutput(JNIEnv *env, jobject, jint pname, jobject data,
                                                                        jint position, jint remaining)
{
    buffer_fields(env);
    jlong address = env->GetLongField(data, address_field);
    if (address && remaining >= 4)
        bench_ptr_iv(pname, reinterpret_cast<int *>(address) + position);
}

// Java passes the address and the remaining elements.
JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_addressOutput(JNIEnv *, jobject, jint pname, jlong address,
                                                                   jint remaining)
{
    if (address && remaining >= 4)
        bench_ptr_iv(pname, reinterpret_cast<int *>(address));
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_Gl46Bench_cUniform4f(JNIEnv *, jclass, jint location, jint calls)
{
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glUniform4f(location, i * 1e-6f, 0.5f, 0.25f, 1.0f);
    return now_ns() - t0;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_Gl46Bench_cBufferSubData(JNIEnv *, jclass, jint bytes, jint calls)
{
    void *data = calloc(size_t(bytes), 1);
    if (!data)
        return -1;
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
    long long t = now_ns() - t0;
    free(data);
    return glGetError() == GL_NO_ERROR ? t : -1;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_Gl46Bench_cDrawArrays(JNIEnv *, jclass, jint count, jint frames)
{
    glFinish();
    long long t0 = now_ns();
    for (int f = 0; f < frames; ++f)
        glDrawArrays(GL_POINTS, 0, count);
    glFinish();
    long long t = now_ns() - t0;
    return glGetError() == GL_NO_ERROR ? t : -1;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_Gl46Bench_cAttribPointer(JNIEnv *, jclass, jint calls)
{
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void *>(12));
    long long t = now_ns() - t0;
    return glGetError() == GL_NO_ERROR ? t : -1;
}

}  // extern "C"
