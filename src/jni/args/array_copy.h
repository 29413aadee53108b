// Java arrays moved through native storage: a small array GL reads or
// writes goes with one Get/Set<Type>ArrayRegion, which costs less than a
// critical pin, and the checks of arrays that are pinned instead.  Every
// check is made before any array is pinned or GL is called.
#pragma once

#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "jni/args/arg_refuse.h"
#include "jni/args/arg_status.h"
#include "jni/args/java_calls.h"
#include "jni/critical.h"

// An array GL reads or writes `need` elements of; false with the exception
// pending.  A null array passes where GL reads nothing or gives null a
// meaning (`nullable`).
inline bool array_fits(JNIEnv *env, jarray a, int64_t need, bool nullable, const char *function,
                       const char *argument)
{
    const int64_t length = a && need > 0 ? env->GetArrayLength(a) : 0;
    return check_elements(a != nullptr, length, need, nullable, argument).ok() ||
           arg_refuse_elements(env, function, argument, a != nullptr, length, need, nullable);
}

// Untyped data: `need` bytes of an array of `element_bytes`-byte elements.
inline bool bytes_fit(JNIEnv *env, jarray a, int64_t need, jint element_bytes, bool nullable, const char *function,
                      const char *argument)
{
    const int64_t length = a && need > 0 ? env->GetArrayLength(a) : 0;
    return check_bytes(a != nullptr, length, element_bytes, need, nullable, argument).ok() ||
           arg_refuse_bytes(env, function, argument, a != nullptr, length, element_bytes, need, nullable);
}

// The same for the `length` elements of an array from an offset, which
// the Java side held to the array (GL46's offset forms).
inline bool array_range_fits(JNIEnv *env, jarray a, jint length, int64_t need, bool nullable, const char *function,
                             const char *argument)
{
    return check_elements(a != nullptr, length, need, nullable, argument).ok() ||
           arg_refuse_elements(env, function, argument, a != nullptr, length, need, nullable);
}

inline bool bytes_range_fit(JNIEnv *env, jarray a, jint length, int64_t need, jint element_bytes, bool nullable,
                            const char *function, const char *argument)
{
    return check_bytes(a != nullptr, length, element_bytes, need, nullable, argument).ok() ||
           arg_refuse_bytes(env, function, argument, a != nullptr, length, element_bytes, need, nullable);
}

// A pinned array's element `offset` of `width` bytes; null stays null.
template <typename T>
T *array_at(T *p, jint offset, jint width)
{
    return p ? reinterpret_cast<T *>(reinterpret_cast<uintptr_t>(p) + uintptr_t(offset) * uintptr_t(width)) : p;
}

// An array that must be there whatever its length.
inline bool present(JNIEnv *env, jarray a, const char *function, const char *argument)
{
    return a || arg_refuse_null(env, function, argument);
}

// Element copies between a Java array from element (byte, for char) `start`
// and native storage; `char` stands for untyped data, moved byte-wise
// through a short critical pin.
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jboolean *p) { env->GetBooleanArrayRegion(static_cast<jbooleanArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jbyte *p) { env->GetByteArrayRegion(static_cast<jbyteArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jshort *p) { env->GetShortArrayRegion(static_cast<jshortArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jint *p) { env->GetIntArrayRegion(static_cast<jintArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jfloat *p) { env->GetFloatArrayRegion(static_cast<jfloatArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jdouble *p) { env->GetDoubleArrayRegion(static_cast<jdoubleArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, jlong *p) { env->GetLongArrayRegion(static_cast<jlongArray>(a), start, n, p); }
inline void region_get(JNIEnv *env, jarray a, jsize start, jsize n, char *p)
{
    void *src = jni_pin(env, a, nullptr);
    if (src) {
        memcpy(p, static_cast<char *>(src) + start, static_cast<size_t>(n));
        jni_unpin(env, a, src, JNI_ABORT);
    }
}
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jboolean *p) { env->SetBooleanArrayRegion(static_cast<jbooleanArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jbyte *p) { env->SetByteArrayRegion(static_cast<jbyteArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jshort *p) { env->SetShortArrayRegion(static_cast<jshortArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jint *p) { env->SetIntArrayRegion(static_cast<jintArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jfloat *p) { env->SetFloatArrayRegion(static_cast<jfloatArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jdouble *p) { env->SetDoubleArrayRegion(static_cast<jdoubleArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const jlong *p) { env->SetLongArrayRegion(static_cast<jlongArray>(a), start, n, p); }
inline void region_set(JNIEnv *env, jarray a, jsize start, jsize n, const char *p)
{
    void *dst = jni_pin(env, a, nullptr);
    if (dst) {
        memcpy(static_cast<char *>(dst) + start, p, static_cast<size_t>(n));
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

// Native storage that GL reads or writes instead of a small Java array.
// `Room` elements live in the object, enough for every count the size rule
// gives but the unknown one; a larger count or an unknown one (a pname the
// tables do not know) gets heap storage.  An unknown count gets room for
// any answer: an input's elements are followed by zeros, and an output is
// refused after the call when GL wrote more than the Java array holds.  T
// is the Java element type, char for untyped data (counted in bytes).  The
// usual path is inline; the rest is out of line.
template <typename T, int64_t Room>
class ArrayCopy {
public:
    explicit ArrayCopy(int64_t count) : count_(count) {}
    // The `length` elements of an array from element `offset`, both held
    // to the array by the Java side (GL46's offset forms).
    ArrayCopy(int64_t count, jint offset, jint length) : count_(count), offset_(offset), given_(length), start_(offset) {}
    ArrayCopy(const ArrayCopy &) = delete;
    ArrayCopy &operator=(const ArrayCopy &) = delete;
    ~ArrayCopy()
    {
        if (data_ != room_)
            free(data_);
    }

    // Before any pin: null and length; room for the count.
    bool check(JNIEnv *env, jarray a, bool nullable, const char *function, const char *argument, jint element_bytes = 1)
    {
        if (!a) {
            data_ = nullptr;
            return count_ == 0 || nullable || arg_refuse_null(env, function, argument);
        }
        if (kBytes)
            start_ = offset_ * element_bytes;
        length_ = int64_t(given_ >= 0 ? given_ : env->GetArrayLength(a)) * (kBytes ? element_bytes : 1);
        if (__builtin_expect(count_ >= 0 && count_ <= kRoom, 1))
            return length_ >= count_ || arg_refuse_short(env, function, argument, count_, length_, kBytes);
        return check_large(env, function, argument);
    }

    // An input whose check is its copy: a region copy of a short array
    // raises and moves nothing, so one JNI call both checks and reads.  A
    // failed copy leaves the last element's mark; only an array whose last
    // element holds the mark pays for asking whether the copy failed.
    // Before any pin, after every other array's check.
    bool take(JNIEnv *env, jarray a, bool nullable, const char *function, const char *argument)
    {
        static_assert(!kBytes, "untyped data is checked in bytes first");
        if (!a || count_ <= 0 || count_ > kRoom) {
            if (!check(env, a, nullable, function, argument))
                return false;
            read(env, a);
            return true;
        }
        const T mark = untouched<T>();
        data_[count_ - 1] = mark;
        if (given_ >= 0 && count_ > given_)
            return arg_refuse(env, function, arg_short(argument, count_, given_, false));
        region_get(env, a, start_, static_cast<jsize>(count_), data_);
        return memcmp(&data_[count_ - 1], &mark, sizeof(T)) != 0 || taken(env, a, function, argument);
    }

    // An input: the Java elements GL reads.  Where GL reads none it still
    // gets the first element, as it would from the Java array itself.
    void read(JNIEnv *env, jarray a)
    {
        if (!a)
            return;
        if (count_ > 0)
            region_get(env, a, start_, static_cast<jsize>(count_), data_);
        else if (count_ == 0 && length_ > 0)
            region_get(env, a, start_, 1, data_);
        else if (count_ < 0)
            read_any(env, a);
    }

    // An output of unknown count: mark the room so that what GL wrote shows.
    void mark()
    {
        if (data_ && count_ < 0)
            mark_any();
    }

    // An output, after the GL call: what GL wrote into the Java array.
    void write(JNIEnv *env, jarray a, const char *function, const char *argument)
    {
        // Java code GL called that threw: its exception goes to Java and
        // the array stays as it was.
        if (!a || arg_java_threw(env))
            return;
        if (count_ >= 0) {
            if (count_ > 0)
                region_set(env, a, start_, static_cast<jsize>(count_), data_);
            return;
        }
        write_any(env, a, function, argument);
    }

    T *data() { return data_; }

private:
    static constexpr bool kBytes = std::is_same<T, char>::value;
    static constexpr int64_t kRoom = Room > 0 ? Room : 1;
    // Room for any answer to a pname the tables do not know.
    static constexpr int64_t kAny = 1024 / sizeof(T);

    ARG_NOINLINE bool check_large(JNIEnv *env, const char *function, const char *argument)
    {
        const int64_t n = count_ < 0 ? kAny : count_;
        if (count_ >= 0 && length_ < count_)
            return arg_refuse(env, function, arg_short(argument, count_, length_, kBytes));
        data_ = static_cast<T *>(malloc(static_cast<size_t>(n) * sizeof(T)));
        if (!data_) {
            data_ = room_;
            return arg_refuse(env, function, arg_no_memory("a copy of the array"));
        }
        return true;
    }

    ARG_NOINLINE bool taken(JNIEnv *env, jarray a, const char *function, const char *argument)
    {
        if (!env->ExceptionCheck())
            return true;  // the element really holds the mark
        env->ExceptionClear();
        return arg_refuse(env, function, arg_short(argument, count_, env->GetArrayLength(a), false));
    }

    ARG_NOINLINE void read_any(JNIEnv *env, jarray a)
    {
        const int64_t n = length_ < kAny ? length_ : kAny;
        if (n > 0)
            region_get(env, a, start_, static_cast<jsize>(n), data_);
        memset(static_cast<void *>(data_ + n), 0, static_cast<size_t>(kAny - n) * sizeof(T));
    }

    ARG_NOINLINE void mark_any()
    {
        for (int64_t i = 0; i < kAny; i++)
            data_[i] = untouched<T>();
    }

    ARG_NOINLINE void write_any(JNIEnv *env, jarray a, const char *function, const char *argument)
    {
        const T mark = untouched<T>();
        int64_t n = kAny;
        while (n > 0 && memcmp(&data_[n - 1], &mark, sizeof(T)) == 0)
            n--;
        const ArgStatus s = check_written(n, length_, kBytes, argument);
        if (!s.ok()) {
            arg_refuse(env, function, s);
            return;
        }
        if (n > 0)
            region_set(env, a, start_, static_cast<jsize>(n), data_);
    }

    int64_t count_;
    jint offset_ = 0;   // the first element GL sees
    jint given_ = -1;   // the elements from it, -1: to the array's end
    jsize start_ = 0;   // the first element, or byte for untyped data
    int64_t length_ = 0;
    T room_[kRoom];
    T *data_ = room_;
};
