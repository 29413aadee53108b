// The GL46 figures' C loops, and floors of a native that takes a direct
// buffer: each calls an empty function through a pointer, as the array
// floors do, after getting at the buffer's memory in one of four ways, or
// after checking what Java passed as the library's natives do.
#include "bench_native.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <jni.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {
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
// The count of the floors' checked buffers, read at run time as a table's.
volatile long long g_count = 4;

bool long_enough(long long count, jlong address, jint remaining)
{
    return count >= 0 && address && remaining >= count;
}

// The shape of the library's checked buffer: `Room` bytes of native room for
// an answer of unknown size, taken and written back by calls out of line.
template <int Room>
struct CheckedBuffer {
    explicit CheckedBuffer(long long count) : count_(count) {}
    __attribute__((noinline)) bool take(JNIEnv *env, jlong address, jint remaining);
    __attribute__((noinline)) void write(JNIEnv *env);
    void *data() { return gl_; }

    long long count_;
    char *at_ = nullptr;
    long long have_ = 0;
    void *gl_ = nullptr;
    bool room_used_ = false;
    alignas(8) unsigned char room_[Room];
};

template <int Room>
bool CheckedBuffer<Room>::take(JNIEnv *env, jlong address, jint remaining)
{
    if (remaining < 0 || !address) {
        env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "data is not a direct buffer");
        return false;
    }
    at_ = reinterpret_cast<char *>(address);
    have_ = remaining * 4LL;
    if (count_ < 0) {
        room_used_ = true;
        gl_ = room_;
        return true;
    }
    gl_ = at_;
    return have_ / 4 >= count_;
}

template <int Room>
void CheckedBuffer<Room>::write(JNIEnv *env)
{
    if (!room_used_ || env->ExceptionCheck())
        return;
    memcpy(at_, room_, size_t(have_ < 16 ? have_ : 16));
}

template <int Room>
void checked_output(JNIEnv *env, void (*fn)(int, int *), jint pname, jlong address, jint remaining, long long count)
{
    CheckedBuffer<Room> b(count);
    if (!b.take(env, address, remaining))
        return;
    fn(pname, static_cast<int *>(b.data()));
    b.write(env);
}

__attribute__((noinline)) void split_checked_output(JNIEnv *env, void (*fn)(int, int *), jint pname, jlong address,
                                                    jint remaining, long long count)
{
    checked_output<1024>(env, fn, pname, address, remaining, count);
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

// The GL46 buffer form's natives: Java passes the address at the position
// and the remaining elements.
JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_nshapeOutput(JNIEnv *, jobject, jint pname, jlong address,
                                                                  jint remaining)
{
    if (long_enough(g_count, address, remaining))
        bench_ptr_iv(pname, reinterpret_cast<int *>(address));
}

JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_nroomOutput(JNIEnv *env, jobject, jint pname, jlong address,
                                                                 jint remaining)
{
    checked_output<1024>(env, bench_ptr_iv, pname, address, remaining, g_count);
}

JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_ncallsOutput(JNIEnv *env, jobject, jint pname, jlong address,
                                                                  jint remaining)
{
    checked_output<16>(env, bench_ptr_iv, pname, address, remaining, g_count);
}

JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_nsameFrameOutput(JNIEnv *env, jobject, jint pname, jlong address,
                                                                      jint remaining)
{
    auto fn = bench_ptr_iv;
    const long long count = g_count;
    if (long_enough(count, address, remaining))
        return fn(pname, reinterpret_cast<int *>(address));
    CheckedBuffer<1024> b(count);
    if (!b.take(env, address, remaining))
        return;
    fn(pname, static_cast<int *>(b.data()));
    b.write(env);
}

JNIEXPORT void JNICALL Java_tavoro_bench_Gl46Floor_nsplitOutput(JNIEnv *env, jobject, jint pname, jlong address,
                                                                  jint remaining)
{
    auto fn = bench_ptr_iv;
    const long long count = g_count;
    if (long_enough(count, address, remaining))
        return fn(pname, reinterpret_cast<int *>(address));
    split_checked_output(env, fn, pname, address, remaining, count);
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

JNIEXPORT jlong JNICALL Java_tavoro_bench_MapBench_cMapWrite(JNIEnv *, jclass, jint bytes, jint calls)
{
    void *data = calloc(size_t(bytes), 1);
    if (!data)
        return -1;
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i) {
        void *m = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (m)
            memcpy(m, data, size_t(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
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
