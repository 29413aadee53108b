// Strings handed to GL and back: a String GL reads, a String[] with its
// lengths, the text of an info-log style query, a text result, and a
// long[] of addresses.
// Every check is made before GL is called; what a form holds is released
// at its end.
#pragma once

#include <jni.h>
#include <stddef.h>
#include <stdint.h>

// A String GL reads: its modified UTF-8 bytes, held for the call.  A
// `count` of 0 or more is the byte count GL reads (the string must hold
// that many); -1 means up to the terminator.
class JavaString {
public:
    JavaString() = default;
    JavaString(const JavaString &) = delete;
    JavaString &operator=(const JavaString &) = delete;
    ~JavaString();
    bool fetch(JNIEnv *env, jstring s, int64_t count, bool nullable, const char *function, const char *argument);
    const char *chars() const { return chars_; }

private:
    JNIEnv *env_ = nullptr;
    jstring s_ = nullptr;
    const char *chars_ = nullptr;
};

// A String[] GL reads (glShaderSource): `count` strings (-1: all), none
// null, and the lengths GL reads of them from an int[] that may be null
// (every string up to its terminator) or hold a negative length for one.
class StringTable {
public:
    StringTable() = default;
    StringTable(const StringTable &) = delete;
    StringTable &operator=(const StringTable &) = delete;
    ~StringTable();
    bool fetch(JNIEnv *env, jobjectArray strings, int64_t count, jintArray lengths, const char *function,
               const char *argument);
    const char *const *table() const { return strings_ ? chars_ : nullptr; }
    const int32_t *lengths() const { return has_lengths_ ? lengths_ : nullptr; }

private:
    enum { kInline = 8 };
    bool allocate(JNIEnv *env, jsize n);
    JNIEnv *env_ = nullptr;
    jobjectArray strings_ = nullptr;
    jsize count_ = 0;
    bool has_lengths_ = false;
    jstring inline_refs_[kInline];
    const char *inline_chars_[kInline];
    int32_t inline_lengths_[kInline];
    jstring *refs_ = inline_refs_;
    const char **chars_ = inline_chars_;
    int32_t *lengths_ = inline_lengths_;
};

// A long[] of addresses: offsets GL reads (a list per draw), or the slots
// GL writes addresses into (pointer queries).
class AddressTable {
public:
    AddressTable() = default;
    AddressTable(const AddressTable &) = delete;
    AddressTable &operator=(const AddressTable &) = delete;
    ~AddressTable();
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
class TextResult {
public:
    explicit TextResult(int32_t size) : size_(size) {}
    TextResult(const TextResult &) = delete;
    TextResult &operator=(const TextResult &) = delete;
    ~TextResult();
    bool check(JNIEnv *env);
    int32_t *length() { return &length_; }
    char *chars() { return chars_; }
    jstring result(JNIEnv *env);

private:
    int32_t size_;
    int32_t length_ = -1;
    char room_[256];
    char *chars_ = room_;
};

// The text a query returned (glGetString, GLU's strings), converted from
// UTF-8 as every text from the driver is: a byte that is no UTF-8 becomes
// U+FFFD.  `fallback` for none (null: a null String); null when Java code
// GL called threw (its exception goes on).
jstring string_result(JNIEnv *env, const char *text, const char *fallback);
// The same with no fallback.
jstring utf8_result(JNIEnv *env, const char *text);
