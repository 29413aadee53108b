#include "gl/gl46_args.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gl/array_checks.h"
#include "jni/jni_text.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"

namespace {
// classes[i] and widths[i] belong together, in the order of the names in buffer_classes: index 3
// is IntBuffer with 4 bytes.
struct BufferClasses {
    jfieldID position = nullptr, limit = nullptr;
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
        env->DeleteLocalRef(buffer);
        const char *names[7] = {"java/nio/ByteBuffer", "java/nio/ShortBuffer", "java/nio/CharBuffer",
                                "java/nio/IntBuffer", "java/nio/FloatBuffer", "java/nio/LongBuffer",
                                "java/nio/DoubleBuffer"};
        for (int i = 0; i < 7; i++) {
            jclass k = env->FindClass(names[i]);
            // The cache outlives this native call and a local reference would not, so each class
            // is held by a global one.
            b.classes[i] = static_cast<jclass>(env->NewGlobalRef(k));
            env->DeleteLocalRef(k);
        }
        return b;
    }();
    return c;
}

// A buffer's real class is a subclass of one of these, hence IsInstanceOf. One that matches none
// is measured in bytes.
int width_of(JNIEnv *env, const BufferClasses &c, jobject buffer)
{
    for (int i = 0; i < 7; i++)
        if (env->IsInstanceOf(buffer, c.classes[i]))
            return c.widths[i];
    return 1;
}

// Fills the room before GL writes; write() scans back over it to find where the answer ends.
const unsigned char kMark = 0xA5;
}  // namespace

bool Gl46Buffer::check(JNIEnv *env, jobject buffer, bool nullable, bool writes, const char *function,
                       const char *argument)
{
    if (!buffer)
        return count_ == 0 || nullable || refuse_null(env, function, argument);
    at_ = static_cast<char *>(env->GetDirectBufferAddress(buffer));
    if (!at_) {
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s: %s is not a direct buffer", function,
                            argument);
        return false;
    }
    const BufferClasses &c = buffer_classes(env);
    const int width = width_ ? width_ : width_of(env, c, buffer);
    const jint position = env->GetIntField(buffer, c.position);
    const jint limit = env->GetIntField(buffer, c.limit);
    // The address is that of element 0, and position and limit count elements. An IntBuffer at
    // position 2 with limit 10 starts 8 bytes in and has 32 bytes left.
    at_ += int64_t(position) * width;
    have_ = int64_t(limit - position) * width;
    return settle(env, width, writes, function, argument);
}

bool Gl46Buffer::take(JNIEnv *env, jlong address, jint remaining, jint width, bool nullable, bool writes,
                      const char *function, const char *argument)
{
    // Tested before the other negative values, or a null (-1) would be reported as a heap buffer
    // (-2).
    if (remaining == GL46_NULL_BUFFER)
        return count_ == 0 || nullable || refuse_null(env, function, argument);
    if (remaining < 0 || !address) {
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s: %s is not a direct buffer", function,
                            argument);
        return false;
    }
    const int w = width_ ? width_ : width > 0 ? width : 1;
    at_ = reinterpret_cast<char *>(static_cast<intptr_t>(address));
    have_ = int64_t(remaining) * w;
    return settle(env, w, writes, function, argument);
}

// Expects at_ and have_ to be set. A kept address goes to GL unchecked, a known count is compared
// with what remains, and an unknown one sends GL to the room.
bool Gl46Buffer::settle(JNIEnv *env, int width, bool writes, const char *function, const char *argument)
{
    gl_ = at_;
    if (count_ == GL46_KEPT)
        return true;
    if (count_ >= 0) {
        // Compared in the unit of the count: with 32 bytes left and width 4, an untyped count is
        // held against 32 and a typed one against 8.
        const int64_t have = bytes_ ? have_ : have_ / width;
        return have >= count_ || refuse_short(env, function, argument, count_, have, bytes_);
    }
    // Unknown count: GL works on the room.
    room_used_ = true;
    gl_ = room_;
    if (writes) {
        memset(room_, kMark, sizeof room_);
    } else {
        // At most 1024 bytes are copied and the rest is zeroed: 12 bytes left means 12 copied and
        // 1012 zeros.
        const int64_t n = have_ < int64_t(kRoom) ? have_ : int64_t(kRoom);
        memcpy(room_, at_, size_t(n));
        memset(room_ + n, 0, size_t(kRoom - n));
    }
    width_ = width;
    return true;
}

void Gl46Buffer::write(JNIEnv *env, const char *function, const char *argument)
{
    // There is nothing to copy when GL worked on the buffer itself or the buffer was null.
    if (!room_used_ || !at_ || env->ExceptionCheck())
        return;
    int64_t n = kRoom;
    // The last byte that differs from the mark ends the answer. Rounding up then restores bytes of
    // the last element that happen to equal the mark: with width 4, a last differing byte at index
    // 6 gives n = 7, then 8.
    while (n > 0 && room_[n - 1] == kMark)
        n--;
    n = (n + width_ - 1) / width_ * width_;
    // Tested before the copy, so an answer that is too long leaves the buffer untouched.
    if (n > have_) {
        refuse_short(env, function, argument, bytes_ ? n : n / width_, bytes_ ? have_ : have_ / width_, bytes_);
        return;
    }
    memcpy(at_, room_, size_t(n));
}

// The address of a direct buffer, for Java when it cannot read the buffer's field.
extern "C" JNIEXPORT jlong JNICALL Java_tavoro_DirectBuffers_address0(JNIEnv *env, jclass, jobject buffer)
{
    return static_cast<jlong>(reinterpret_cast<intptr_t>(env->GetDirectBufferAddress(buffer)));
}

// The jstring must still be a valid reference here. A null or refused string left chars_ null and
// releases nothing.
Gl46String::~Gl46String()
{
    if (chars_)
        env_->ReleaseStringUTFChars(s_, chars_);
}

bool Gl46String::fetch(JNIEnv *env, jstring s, int64_t count, bool nullable, const char *function,
                       const char *argument)
{
    if (!s)
        return count == 0 || nullable || refuse_null(env, function, argument);
    const int64_t have = env->GetStringUTFLength(s);
    // The length is in modified UTF-8 bytes without the terminator. A count of 4 for a string of 3
    // bytes is refused, while -1 passes.
    if (count > have)
        return refuse_short(env, function, argument, count, have, true);
    env_ = env;
    s_ = s;
    chars_ = env->GetStringUTFChars(s, nullptr);
    return chars_ != nullptr;
}

// count_ covers just the slots fetch has set, because the inline arrays start uninitialized. The
// last one may hold a reference without characters if fetch stopped there.
Gl46StringTable::~Gl46StringTable()
{
    for (jsize i = 0; i < count_; i++) {
        if (chars_[i])
            env_->ReleaseStringUTFChars(refs_[i], chars_[i]);
        if (refs_[i])
            env_->DeleteLocalRef(refs_[i]);
    }
    if (refs_ != inline_refs_) {
        free(refs_);
        free(chars_);
        free(lengths_);
    }
}

// Up to 8 strings use the inline arrays. Beyond that, room for local references is requested too,
// since each string's reference lives until the destructor.
bool Gl46StringTable::allocate(JNIEnv *env, jsize n)
{
    if (n <= kInline)
        return true;
    refs_ = static_cast<jstring *>(calloc(size_t(n), sizeof(jstring)));
    chars_ = static_cast<const char **>(calloc(size_t(n), sizeof(char *)));
    lengths_ = static_cast<GLint *>(calloc(size_t(n), sizeof(GLint)));
    if (refs_ && chars_ && lengths_)
        return env->EnsureLocalCapacity(n) == JNI_OK;
    free(refs_);
    free(chars_);
    free(lengths_);
    // The destructor recognizes heap tables by comparing refs_, so the freed pointers must not
    // stay.
    refs_ = inline_refs_;
    chars_ = inline_chars_;
    lengths_ = inline_lengths_;
    return refuse_memory(env);
}

bool Gl46StringTable::fetch(JNIEnv *env, jobjectArray strings, int64_t count, jintArray lengths,
                            const char *function, const char *argument)
{
    env_ = env;
    if (!strings)
        return count == 0 || refuse_null(env, function, argument);
    const jsize have = env->GetArrayLength(strings);
    // A negative count takes the whole array. After the next test count is at most the array's
    // length, so the casts to jsize lose nothing.
    if (count < 0)
        count = have;
    if (have < count)
        return refuse_short(env, function, argument, count, have, false);
    if (lengths) {
        const jsize n = env->GetArrayLength(lengths);
        if (n < count)
            return refuse_short(env, function, "length", count, n, false);
    }
    if (!allocate(env, jsize(count)))
        return false;
    strings_ = strings;
    if (lengths && count > 0) {
        env->GetIntArrayRegion(lengths, 0, jsize(count), reinterpret_cast<jint *>(lengths_));
        has_lengths_ = true;
    } else if (lengths) {
        has_lengths_ = true;
    }
    char which[64];
    for (jsize i = 0; i < jsize(count); i++) {
        refs_[i] = static_cast<jstring>(env->GetObjectArrayElement(strings, i));
        chars_[i] = nullptr;
        // Raised before this slot can fail, so that the destructor also releases the reference
        // just fetched.
        count_ = i + 1;
        snprintf(which, sizeof which, "%s[%d]", argument, int(i));
        if (!refs_[i])
            return refuse_null(env, function, which);
        const int64_t utf = env->GetStringUTFLength(refs_[i]);
        // A negative length passes and lets GL read up to the terminator; a length of 5 for a
        // string of 3 bytes is refused.
        if (has_lengths_ && lengths_[i] > utf)
            return refuse_short(env, function, which, lengths_[i], utf, true);
        chars_[i] = env->GetStringUTFChars(refs_[i], nullptr);
        if (!chars_[i])
            return false;
    }
    return true;
}

Gl46Addresses::~Gl46Addresses()
{
    if (table_ != inline_)
        free(table_);
}

bool Gl46Addresses::fetch(JNIEnv *env, jlongArray a, int64_t count, bool writes, bool nullable, const char *function,
                          const char *argument)
{
    if (!a)
        return count == 0 || nullable || refuse_null(env, function, argument);
    const jsize have = env->GetArrayLength(a);
    if (count < 0)
        count = have;
    if (have < count)
        return refuse_short(env, function, argument, count, have, false);
    if (count > kInline) {
        table_ = static_cast<void **>(calloc(size_t(count), sizeof(void *)));
        if (!table_) {
            table_ = inline_;
            return refuse_memory(env);
        }
    }
    // Set once the table is ready: while a_ is null, table() gives null and store() does nothing.
    a_ = a;
    count_ = jsize(count);
    writes_ = writes;
    for (jsize i = 0; i < count_; i++) {
        // Slots GL is to write start at zero, so those it leaves alone come back as 0. Elements
        // are converted one by one because a pointer may be narrower than a jlong.
        jlong v = 0;
        if (!writes)
            env->GetLongArrayRegion(a, i, 1, &v);
        table_[i] = reinterpret_cast<void *>(static_cast<intptr_t>(v));
    }
    return true;
}

void Gl46Addresses::store(JNIEnv *env, jlongArray a)
{
    if (!writes_ || !a_ || env->ExceptionCheck())
        return;
    for (jsize i = 0; i < count_; i++) {
        const jlong v = static_cast<jlong>(reinterpret_cast<intptr_t>(table_[i]));
        env->SetLongArrayRegion(a, i, 1, &v);
    }
}

Gl46Text::~Gl46Text()
{
    if (chars_ != room_)
        free(chars_);
}

// Sizes up to 256 use the inline room. A zero or negative size is neither allocated nor cleared,
// and result() answers it with an empty string.
bool Gl46Text::check(JNIEnv *env)
{
    if (size_ > GLsizei(sizeof room_)) {
        chars_ = static_cast<GLchar *>(malloc(size_t(size_)));
        if (!chars_) {
            chars_ = room_;
            return refuse_memory(env);
        }
    }
    // GL writes a terminated text; what it leaves stays zero.
    if (size_ > 0)
        memset(chars_, 0, size_t(size_));
    return true;
}

jstring Gl46Text::result(JNIEnv *env)
{
    // A debug listener that threw during the call: its exception goes on.
    if (env->ExceptionCheck())
        return nullptr;
    if (size_ <= 0)
        return env->NewStringUTF("");
    // GL's length counts if it lies between 0 and size_ - 1. Otherwise the text is measured: with
    // size 256 and length_ still -1, at most 255 bytes are scanned.
    size_t n = length_ >= 0 && length_ < size_ ? size_t(length_) : strnlen(chars_, size_t(size_ - 1));
    return jni_text_string(env, chars_, n);
}

jstring gl46_string(JNIEnv *env, const GLubyte *text)
{
    if (!text)
        return nullptr;
    const char *s = reinterpret_cast<const char *>(text);
    return env->ExceptionCheck() ? nullptr : jni_text_string(env, s, strlen(s));
}

// The ByteBuffer does not own the memory and is usable only while GL keeps the mapping. A negative
// size becomes capacity 0.
jobject gl46_mapping(JNIEnv *env, void *at, int64_t bytes)
{
    if (!at || env->ExceptionCheck())
        return nullptr;
    return env->NewDirectByteBuffer(at, bytes > 0 ? bytes : 0);
}

namespace {
// GL_BUFFER_SIZE of a buffer named by `key` (a target or a buffer name): the
// 64-bit query where the context has it, else the first 32-bit one it has.
template <typename Key, typename Get64, typename Get>
int64_t buffer_size_of(Key key, Get64 get64, Get get, Get get_ext)
{
    const GLenum kBufferSize = 0x8764;
    if (get64) {
        GLint64 v = 0;
        get64(key, kBufferSize, &v);
        return v;
    }
    // Starts at 0, which is the answer when neither function is present.
    GLint v = 0;
    if (Get fn = get ? get : get_ext)
        fn(key, kBufferSize, &v);
    return v;
}
} // namespace

int64_t gl46_buffer_size(GLenum target)
{
    return buffer_size_of(target, gl46__glGetBufferParameteri64v, gl46__glGetBufferParameteriv,
                          gl46__glGetBufferParameterivARB);
}

int64_t gl46_named_buffer_size(GLuint buffer)
{
    return buffer_size_of(buffer, gl46__glGetNamedBufferParameteri64v, gl46__glGetNamedBufferParameteriv,
                          gl46__glGetNamedBufferParameterivEXT);
}

int64_t gl46_object_buffer_size(GLuint buffer)
{
    const GLenum kObjectBufferSize = 0x8764;
    GLint v = 0;
    if (disp__glGetObjectBufferivATI)
        disp__glGetObjectBufferivATI(buffer, kObjectBufferSize, &v);
    return v;
}

// Only the index list varies in length: a block with 3 active uniforms yields 3 values, so that
// number is queried first.
int64_t gl46_uniform_block_count(GLuint program, GLuint block, GLenum pname)
{
    const GLenum kIndices = 0x8A43, kActive = 0x8A42;  // GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, _UNIFORMS
    if (pname != kIndices)
        return 1;
    GLint n = 0;
    if (gl46__glGetActiveUniformBlockiv)
        gl46__glGetActiveUniformBlockiv(program, block, kActive, &n);
    return n;
}

int64_t gl46_subroutine_uniform_count(GLuint program, GLenum shadertype, GLuint index, GLenum pname)
{
    const GLenum kCompatible = 0x8E4B, kNumber = 0x8E4A;  // GL_COMPATIBLE_SUBROUTINES, GL_NUM_COMPATIBLE_SUBROUTINES
    if (pname != kCompatible)
        return 1;
    GLint n = 0;
    if (gl46__glGetActiveSubroutineUniformiv)
        gl46__glGetActiveSubroutineUniformiv(program, shadertype, index, kNumber, &n);
    return n;
}

bool gl46_unknown_size(JNIEnv *env, const char *function, const char *argument)
{
    jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                        "%s: the library does not know how much GL reads or writes through %s", function, argument);
    return false;
}
