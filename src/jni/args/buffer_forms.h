// Direct java.nio buffers handed to GL: the elements from the buffer's
// position to its limit.  Every check is made before GL is called.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "jni/args/arg_status.h"

// A buffer whose address GL keeps, as GL can keep it: the buffer itself
// when it is direct (or null), else a direct copy of its remaining elements,
// which GL keeps in its place; null with the exception pending when no copy
// can be made.
jobject kept_direct(JNIEnv *env, jobject buffer);

// A direct buffer GL reads or writes.  `count` is what GL reads or writes
// (elements, or bytes for untyped data), -1 where the library does not
// know it: GL then works on native room for any answer, as ArrayCopy does
// for arrays; ARG_KEPT where GL keeps the address (GL gets the buffer
// itself).  `width` is the element width of a typed buffer, 0 for
// java.nio.Buffer (read from its class).
class DirectBuffer {
public:
    DirectBuffer(int64_t count, int width, bool bytes) : count_(count), width_(width), bytes_(bytes) {}
    DirectBuffer(const DirectBuffer &) = delete;
    DirectBuffer &operator=(const DirectBuffer &) = delete;
    ~DirectBuffer();

    // Null, direct, writable where GL `writes`, and long enough; false with
    // the exception pending.
    bool check(JNIEnv *env, jobject buffer, bool nullable, bool writes, const char *function, const char *argument);
    // The same from what Java read of the buffer: the address of its element
    // at the position, the remaining elements (ARG_NULL_BUFFER for null,
    // ARG_READ_ONLY for a read-only one GL writes, ARG_NOT_DIRECT for a heap
    // buffer) and, for java.nio.Buffer, the width.
    bool take(JNIEnv *env, jlong address, jint remaining, jint width, bool nullable, bool writes,
              const char *function, const char *argument);
    void *data() { return gl_; }
    // The buffer's remaining bytes.
    int64_t bytes() const { return have_; }
    // After a check, for a list a draw's check reads (its counts): GL gets a
    // copy of the elements GL reads, so that another thread writing the
    // buffer after the check cannot move GL's reads past what was checked.
    bool copy(JNIEnv *env, const char *function);
    // After the call, for room GL wrote into: the answer into the buffer,
    // refused when it is longer than the buffer's remaining elements.
    void write(JNIEnv *env, const char *function, const char *argument);

private:
    enum { kRoom = 1024 };
    bool settle(int width, bool writes);
    int64_t count_;
    int width_;
    bool bytes_;
    char *at_ = nullptr;   // the buffer's memory at its position
    int64_t have_ = 0;     // its remaining bytes
    void *gl_ = nullptr;   // what GL gets
    bool room_used_ = false;
    void *heap_ = nullptr;  // a copy larger than the room
    alignas(8) unsigned char room_[kRoom];
};
