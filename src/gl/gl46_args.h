// The argument forms of the GL46 natives beyond Java arrays: direct NIO
// buffers, strings and arrays of them, tables of offsets, text results and
// mapped buffers.  Every check is made before anything is pinned or GL is
// called, with the exceptions of array_checks.h.
#pragma once

#include <jni.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/gltypes.h"

// A direct buffer's elements from its position to its limit.  `count` is
// what GL reads or writes (elements, or bytes for untyped data), -1 where
// the library does not know it: GL then works on native room for any
// answer, as NativeCopy does for arrays; GL46_KEPT where GL keeps the
// address (GL gets the buffer itself).  `width` is the element width of
// a typed buffer, 0 for java.nio.Buffer (read from its class).
// The count of a buffer GL keeps the address of and reads later: not checked.
#define GL46_KEPT (-2)
// The remaining counts Java passes for a null and for a heap buffer.
#define GL46_NULL_BUFFER (-1)
#define GL46_NOT_DIRECT (-2)

// Whether a buffer Java passed (address at its position, remaining elements)
// holds the `count` elements GL reads or writes, so that GL can work on its
// memory with nothing to check afterwards; else Gl46Buffer decides.  For
// untyped data `count` is in bytes and `width` the buffer's element width.
inline bool gl46_fits(jlong address, jint remaining, int64_t count)
{
    return count >= 0 && address && remaining >= count;
}

inline bool gl46_fits_bytes(jlong address, jint remaining, jint width, int64_t count)
{
    return count >= 0 && address && int64_t(remaining) * (width > 0 ? width : 1) >= count;
}

class Gl46Buffer {
public:
    Gl46Buffer(int64_t count, int width, bool bytes) : count_(count), width_(width), bytes_(bytes) {}
    Gl46Buffer(const Gl46Buffer &) = delete;
    Gl46Buffer &operator=(const Gl46Buffer &) = delete;

    // Null, direct, and long enough; false with the exception pending.
    bool check(JNIEnv *env, jobject buffer, bool nullable, bool writes, const char *function, const char *argument);
    // The same from what Java read of the buffer: the address of its element
    // at the position, the remaining elements (GL46_NULL_BUFFER for null,
    // GL46_NOT_DIRECT for a heap buffer) and, for java.nio.Buffer, the width.
    bool take(JNIEnv *env, jlong address, jint remaining, jint width, bool nullable, bool writes,
              const char *function, const char *argument);
    void *data() { return gl_; }
    // After the call, for room GL wrote into: the answer into the buffer,
    // refused when it is longer than the buffer's remaining elements.
    void write(JNIEnv *env, const char *function, const char *argument);

private:
    enum { kRoom = 1024 };
    bool settle(JNIEnv *env, int width, bool writes, const char *function, const char *argument);
    int64_t count_;
    int width_;
    bool bytes_;
    char *at_ = nullptr;   // the buffer's memory at its position
    int64_t have_ = 0;     // its remaining bytes
    void *gl_ = nullptr;   // what GL gets
    bool room_used_ = false;
    alignas(8) unsigned char room_[kRoom];
};

// A String GL reads: its modified UTF-8 bytes, held for the call.  A
// `count` of 0 or more is the byte count GL reads (the string must hold
// that many); -1 means up to the terminator.
class Gl46String {
public:
    Gl46String() = default;
    Gl46String(const Gl46String &) = delete;
    Gl46String &operator=(const Gl46String &) = delete;
    ~Gl46String();
    bool fetch(JNIEnv *env, jstring s, int64_t count, bool nullable, const char *function, const char *argument);
    const GLchar *chars() const { return chars_; }

private:
    JNIEnv *env_ = nullptr;
    jstring s_ = nullptr;
    const char *chars_ = nullptr;
};

// A String[] GL reads (glShaderSource): `count` strings (-1: all), none
// null, and the lengths GL reads of them from an int[] that may be null
// (every string up to its terminator) or hold a negative length for one.
class Gl46StringTable {
public:
    Gl46StringTable() = default;
    Gl46StringTable(const Gl46StringTable &) = delete;
    Gl46StringTable &operator=(const Gl46StringTable &) = delete;
    ~Gl46StringTable();
    bool fetch(JNIEnv *env, jobjectArray strings, int64_t count, jintArray lengths, const char *function,
               const char *argument);
    const GLchar *const *table() const { return strings_ ? chars_ : nullptr; }
    const GLint *lengths() const { return has_lengths_ ? lengths_ : nullptr; }

private:
    enum { kInline = 8 };
    bool allocate(JNIEnv *env, jsize n);
    JNIEnv *env_ = nullptr;
    jobjectArray strings_ = nullptr;
    jsize count_ = 0;
    bool has_lengths_ = false;
    jstring inline_refs_[kInline];
    const char *inline_chars_[kInline];
    GLint inline_lengths_[kInline];
    jstring *refs_ = inline_refs_;
    const char **chars_ = inline_chars_;
    GLint *lengths_ = inline_lengths_;
};

// A long[] of addresses: offsets GL reads (a list per draw), or the slots
// GL writes addresses into (pointer queries).
class Gl46Addresses {
public:
    Gl46Addresses() = default;
    Gl46Addresses(const Gl46Addresses &) = delete;
    Gl46Addresses &operator=(const Gl46Addresses &) = delete;
    ~Gl46Addresses();
    bool fetch(JNIEnv *env, jlongArray a, int64_t count, bool writes, bool nullable, const char *function,
               const char *argument);
    void **table() { return a_ ? table_ : nullptr; }
    // GL's addresses into the Java array.
    void store(JNIEnv *env, jlongArray a);

private:
    enum { kInline = 16 };
    jlongArray a_ = nullptr;
    jsize count_ = 0;
    bool writes_ = false;
    void *inline_[kInline];
    void **table_ = inline_;
};

// The text of an info-log style query: room for `size` bytes, the length
// GL reports, the result as a Java String.
class Gl46Text {
public:
    explicit Gl46Text(GLsizei size) : size_(size) {}
    Gl46Text(const Gl46Text &) = delete;
    Gl46Text &operator=(const Gl46Text &) = delete;
    ~Gl46Text();
    bool check(JNIEnv *env);
    GLsizei *length() { return &length_; }
    GLchar *chars() { return chars_; }
    jstring result(JNIEnv *env);

private:
    GLsizei size_;
    GLsizei length_ = -1;
    GLchar room_[256];
    GLchar *chars_ = room_;
};

// A Java String of GL's UTF-8 text; null for null.
jstring gl46_string(JNIEnv *env, const GLubyte *text);
// A direct ByteBuffer over memory GL mapped; null for null.
jobject gl46_mapping(JNIEnv *env, void *at, int64_t bytes);
// The size of the buffer object bound to a target, or of a named one.
int64_t gl46_buffer_size(GLenum target);
int64_t gl46_named_buffer_size(GLuint buffer);
int64_t gl46_object_buffer_size(GLuint buffer);
// The answers of the queries whose count GL holds: a uniform block's active
// uniform indices, a subroutine uniform's compatible subroutines; 1 for the
// other pnames of these queries.
int64_t gl46_uniform_block_count(GLuint program, GLuint block, GLenum pname);
int64_t gl46_subroutine_uniform_count(GLuint program, GLenum shadertype, GLuint index, GLenum pname);
// Refuses an array or buffer whose size the library cannot know.
bool gl46_unknown_size(JNIEnv *env, const char *function, const char *argument);
