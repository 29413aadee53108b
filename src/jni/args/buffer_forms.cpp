#include "jni/args/buffer_forms.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "jni/args/arg_refuse.h"

namespace {
struct BufferClasses {
    jfieldID position = nullptr, limit = nullptr;
    jmethodID read_only = nullptr;
    // Element widths of the buffer classes, for java.nio.Buffer arguments.
    jclass classes[7] = {};
    int widths[7] = {1, 2, 2, 4, 4, 8, 8};
};

const BufferClasses &buffer_classes(JNIEnv *env)
{
    static const BufferClasses c = [env] {
        BufferClasses b;
        jclass buffer = env->FindClass("java/nio/Buffer");
        b.position = env->GetFieldID(buffer, "position", "I");
        b.limit = env->GetFieldID(buffer, "limit", "I");
        b.read_only = env->GetMethodID(buffer, "isReadOnly", "()Z");
        env->DeleteLocalRef(buffer);
        const char *names[7] = {"java/nio/ByteBuffer", "java/nio/ShortBuffer", "java/nio/CharBuffer",
                                "java/nio/IntBuffer", "java/nio/FloatBuffer", "java/nio/LongBuffer",
                                "java/nio/DoubleBuffer"};
        for (int i = 0; i < 7; i++) {
            jclass k = env->FindClass(names[i]);
            b.classes[i] = static_cast<jclass>(env->NewGlobalRef(k));
            env->DeleteLocalRef(k);
        }
        return b;
    }();
    return c;
}

int width_of(JNIEnv *env, const BufferClasses &c, jobject buffer)
{
    for (int i = 0; i < 7; i++)
        if (env->IsInstanceOf(buffer, c.classes[i]))
            return c.widths[i];
    return 1;
}

const unsigned char kMark = 0xA5;
}  // namespace

DirectBuffer::~DirectBuffer()
{
    free(heap_);
}

bool DirectBuffer::check(JNIEnv *env, jobject buffer, bool nullable, bool writes, const char *function,
                         const char *argument)
{
    if (!buffer)
        return take(env, 0, ARG_NULL_BUFFER, 0, nullable, writes, function, argument);
    const BufferClasses &c = buffer_classes(env);
    // GL would write through the address of a read-only view (of a file
    // mapped read-only, say) as if it were not.
    if (writes) {
        const bool read_only = env->CallBooleanMethod(buffer, c.read_only);
        if (env->ExceptionCheck())
            return false;
        if (read_only)
            return take(env, 0, ARG_READ_ONLY, 0, nullable, writes, function, argument);
    }
    at_ = static_cast<char *>(env->GetDirectBufferAddress(buffer));
    if (!at_)
        return take(env, 0, ARG_NOT_DIRECT, 0, nullable, writes, function, argument);
    const int width = width_ ? width_ : width_of(env, c, buffer);
    const jint position = env->GetIntField(buffer, c.position);
    const jint limit = env->GetIntField(buffer, c.limit);
    return take(env, reinterpret_cast<intptr_t>(at_ + int64_t(position) * width), limit - position, width, nullable,
                writes, function, argument);
}

bool DirectBuffer::take(JNIEnv *env, jlong address, jint remaining, jint width, bool nullable, bool writes,
                        const char *function, const char *argument)
{
    const int w = width_ ? width_ : width > 0 ? width : 1;
    if (!arg_pass(env, function, check_buffer(address, remaining, w, bytes_, count_, nullable, argument)))
        return false;
    if (remaining == ARG_NULL_BUFFER)
        return true;
    at_ = reinterpret_cast<char *>(static_cast<intptr_t>(address));
    have_ = int64_t(remaining) * w;
    return settle(w, writes);
}

bool DirectBuffer::settle(int width, bool writes)
{
    gl_ = at_;
    if (count_ >= 0 || count_ == ARG_KEPT)
        return true;
    // Unknown count: GL works on the room.
    room_used_ = true;
    gl_ = room_;
    if (writes) {
        memset(room_, kMark, sizeof room_);
    } else {
        const int64_t n = have_ < int64_t(kRoom) ? have_ : int64_t(kRoom);
        memcpy(room_, at_, size_t(n));
        memset(room_ + n, 0, size_t(kRoom - n));
    }
    width_ = width;
    return true;
}

void DirectBuffer::write(JNIEnv *env, const char *function, const char *argument)
{
    if (!room_used_ || !at_ || env->ExceptionCheck())
        return;
    int64_t n = kRoom;
    while (n > 0 && room_[n - 1] == kMark)
        n--;
    n = (n + width_ - 1) / width_ * width_;
    const ArgStatus s = bytes_ ? check_written(n, have_, true, argument)
                               : check_written(n / width_, have_ / width_, false, argument);
    if (!s.ok()) {
        arg_refuse(env, function, s);
        return;
    }
    memcpy(at_, room_, size_t(n));
}

bool DirectBuffer::copy(JNIEnv *env, const char *function)
{
    if (!at_ || count_ <= 0 || room_used_)
        return true;
    const int64_t n = bytes_ ? count_ : count_ * width_;
    if (n <= int64_t(kRoom)) {
        gl_ = room_;
    } else {
        heap_ = malloc(size_t(n));
        if (!heap_)
            return arg_refuse(env, function, arg_no_memory("a copy of the buffer", n));
        gl_ = heap_;
    }
    memcpy(gl_, at_, size_t(n));
    return true;
}

jobject kept_direct(JNIEnv *env, jobject buffer)
{
    if (!buffer || env->GetDirectBufferAddress(buffer))
        return buffer;
    jclass k = env->FindClass("tavoro/DirectBuffers");
    jmethodID copy = k ? env->GetStaticMethodID(k, "directCopy", "(Ljava/nio/Buffer;)Ljava/nio/Buffer;") : nullptr;
    jobject direct = copy ? env->CallStaticObjectMethod(k, copy, buffer) : nullptr;
    if (k)
        env->DeleteLocalRef(k);
    return env->ExceptionCheck() ? nullptr : direct;
}
