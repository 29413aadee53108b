// Length and null checks of the Java arrays handed to GL, made before any
// array is pinned or GL is called: a short array is refused with an
// ArrayIndexOutOfBoundsException, a null one where GL would dereference it
// with a NullPointerException, both naming the function and the argument.
#pragma once

#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "gl/debug_output.h"
#include "jni/critical.h"

// Throw the exception and return false.
bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have,
                  bool bytes);
bool refuse_null(JNIEnv *env, const char *function, const char *argument);
bool refuse_memory(JNIEnv *env);

// An array that must be there whatever its length.
inline bool present(JNIEnv *env, jarray a, const char *function, const char *argument)
{
    return a || refuse_null(env, function, argument);
}

// An array GL reads or writes `need` elements of.  A null array passes
// where GL reads nothing or gives null a meaning (`nullable`).
inline bool array_fits(JNIEnv *env, jarray a, int64_t need, bool nullable, const char *function,
                       const char *argument)
{
    if (!a)
        return need <= 0 || nullable || refuse_null(env, function, argument);
    if (need <= 0)
        return true;
    const jsize have = env->GetArrayLength(a);
    return have >= need || refuse_short(env, function, argument, need, have, false);
}

// Untyped data: `need` bytes of an array of `element_bytes`-byte elements.
inline bool bytes_fit(JNIEnv *env, jarray a, int64_t need, jint element_bytes, bool nullable, const char *function,
                      const char *argument)
{
    if (!a)
        return need <= 0 || nullable || refuse_null(env, function, argument);
    if (need <= 0)
        return true;
    const int64_t have = int64_t(env->GetArrayLength(a)) * element_bytes;
    return have >= need || refuse_short(env, function, argument, need, have, true);
}

// Element copies between a Java array and native storage; `char` stands for
// untyped data, moved byte-wise through a short critical pin.
inline void region_get(JNIEnv *env, jarray a, jsize n, jboolean *p) { env->GetBooleanArrayRegion(static_cast<jbooleanArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jbyte *p) { env->GetByteArrayRegion(static_cast<jbyteArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jshort *p) { env->GetShortArrayRegion(static_cast<jshortArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jint *p) { env->GetIntArrayRegion(static_cast<jintArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jfloat *p) { env->GetFloatArrayRegion(static_cast<jfloatArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jdouble *p) { env->GetDoubleArrayRegion(static_cast<jdoubleArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, jlong *p) { env->GetLongArrayRegion(static_cast<jlongArray>(a), 0, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize n, char *p)
{
    void *src = jni_pin(env, a, nullptr);
    if (src) {
        memcpy(p, src, static_cast<size_t>(n));
        jni_unpin(env, a, src, JNI_ABORT);
    }
}
inline void region_set(JNIEnv *env, jarray a, jsize n, const jboolean *p) { env->SetBooleanArrayRegion(static_cast<jbooleanArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jbyte *p) { env->SetByteArrayRegion(static_cast<jbyteArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jshort *p) { env->SetShortArrayRegion(static_cast<jshortArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jint *p) { env->SetIntArrayRegion(static_cast<jintArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jfloat *p) { env->SetFloatArrayRegion(static_cast<jfloatArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jdouble *p) { env->SetDoubleArrayRegion(static_cast<jdoubleArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const jlong *p) { env->SetLongArrayRegion(static_cast<jlongArray>(a), 0, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize n, const char *p)
{
    void *dst = jni_pin(env, a, nullptr);
    if (dst) {
        memcpy(dst, p, static_cast<size_t>(n));
        jni_unpin(env, a, dst, 0);
    }
}

// A value GL does not write, marking the native storage it left alone.
template <typename T>
T untouched()
{
    T v;
    memset(&v, 0xA5, sizeof v);
    return v;
}

// Native storage that GL reads or writes instead of a small Java array: the
// elements move with one Get/Set<Type>ArrayRegion, which costs less than a
// critical pin.  When the count is unknown here (a pname the tables do not
// know) GL gets room for any answer: an input's elements are followed by
// zeros, and an output is refused after the call when GL wrote more than
// the Java array holds.  T is the Java element type, char for untyped data
// (counted in bytes).
template <typename T>
class NativeCopy {
public:
    explicit NativeCopy(int64_t count) : count_(count) {}
    NativeCopy(const NativeCopy &) = delete;
    NativeCopy &operator=(const NativeCopy &) = delete;
    ~NativeCopy()
    {
        if (data_ != room_)
            free(data_);
    }

    // Before any pin: null and length; room for the count.
    bool check(JNIEnv *env, jarray a, bool nullable, const char *function, const char *argument, jint element_bytes = 1)
    {
        if (!a) {
            data_ = nullptr;
            return count_ == 0 || nullable || refuse_null(env, function, argument);
        }
        length_ = int64_t(env->GetArrayLength(a)) * (kBytes ? element_bytes : 1);
        if (count_ < 0)
            return true;
        if (length_ < count_)
            return refuse_short(env, function, argument, count_, length_, kBytes);
        if (count_ > kRoom) {
            data_ = static_cast<T *>(malloc(static_cast<size_t>(count_) * sizeof(T)));
            if (!data_) {
                data_ = room_;
                return refuse_memory(env);
            }
        }
        return true;
    }

    // An input: the Java elements GL reads.
    void read(JNIEnv *env, jarray a)
    {
        if (!a)
            return;
        if (count_ >= 0) {
            if (count_ > 0)
                region_get(env, a, static_cast<jsize>(count_), data_);
            return;
        }
        const int64_t n = length_ < kRoom ? length_ : kRoom;
        if (n > 0)
            region_get(env, a, static_cast<jsize>(n), data_);
        memset(static_cast<void *>(data_ + n), 0, static_cast<size_t>(kRoom - n) * sizeof(T));
    }

    // An output of unknown count: mark the room so that what GL wrote shows.
    void mark()
    {
        if (data_ && count_ < 0)
            for (int64_t i = 0; i < kRoom; i++)
                data_[i] = untouched<T>();
    }

    // An output, after the GL call: what GL wrote into the Java array.
    void write(JNIEnv *env, jarray a, const char *function, const char *argument)
    {
        // A debug listener that threw during the call: its exception goes
        // to Java and the array stays as it was.
        if (!a || debug_listener_threw(env))
            return;
        int64_t n = count_;
        if (n < 0) {
            const T mark = untouched<T>();
            n = kRoom;
            while (n > 0 && memcmp(&data_[n - 1], &mark, sizeof(T)) == 0)
                n--;
            if (n > length_) {
                refuse_short(env, function, argument, n, length_, kBytes);
                return;
            }
        }
        if (n > 0)
            region_set(env, a, static_cast<jsize>(n), data_);
    }

    T *data() { return data_; }

private:
    static constexpr bool kBytes = std::is_same<T, char>::value;
    enum : int64_t { kRoom = 1024 / sizeof(T) };
    int64_t count_;
    int64_t length_ = 0;
    T room_[kRoom];
    T *data_ = room_;
};
