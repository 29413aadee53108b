#include "jni/args/string_forms.h"

#include <stdlib.h>
#include <string.h>

#include "jni/args/arg_refuse.h"
#include "jni/args/arg_status.h"
#include "jni/args/java_calls.h"
#include "jni/jni_text.h"

JavaString::~JavaString()
{
    if (chars_)
        env_->ReleaseStringUTFChars(s_, chars_);
}

bool JavaString::fetch(JNIEnv *env, jstring s, int64_t count, bool nullable, const char *function,
                       const char *argument)
{
    const int64_t have = s ? env->GetStringUTFLength(s) : 0;
    if (!arg_pass(env, function, check_string(s != nullptr, have, count, nullable, argument)))
        return false;
    if (!s)
        return true;
    env_ = env;
    s_ = s;
    chars_ = env->GetStringUTFChars(s, nullptr);
    return chars_ != nullptr;
}

StringTable::~StringTable()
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

bool StringTable::allocate(JNIEnv *env, jsize n)
{
    if (n <= kInline)
        return true;
    refs_ = static_cast<jstring *>(calloc(size_t(n), sizeof(jstring)));
    chars_ = static_cast<const char **>(calloc(size_t(n), sizeof(char *)));
    lengths_ = static_cast<int32_t *>(calloc(size_t(n), sizeof(int32_t)));
    if (refs_ && chars_ && lengths_)
        return env->EnsureLocalCapacity(n) == JNI_OK;
    free(refs_);
    free(chars_);
    free(lengths_);
    refs_ = inline_refs_;
    chars_ = inline_chars_;
    lengths_ = inline_lengths_;
    return arg_refuse(env, "", arg_no_memory("a copy of the array"));
}

bool StringTable::fetch(JNIEnv *env, jobjectArray strings, int64_t count, jintArray lengths, const char *function,
                        const char *argument)
{
    env_ = env;
    if (!strings)
        return arg_pass(env, function, count == 0 ? arg_ok() : arg_fault(ArgFault::Null, argument));
    const jsize have = env->GetArrayLength(strings);
    if (count < 0)
        count = have;
    if (!arg_pass(env, function, check_elements(true, have, count, false, argument)))
        return false;
    if (lengths && !arg_pass(env, function, check_elements(true, env->GetArrayLength(lengths), count, false, "length")))
        return false;
    if (!allocate(env, jsize(count)))
        return false;
    strings_ = strings;
    if (lengths && count > 0)
        env->GetIntArrayRegion(lengths, 0, jsize(count), reinterpret_cast<jint *>(lengths_));
    has_lengths_ = lengths != nullptr;
    for (jsize i = 0; i < jsize(count); i++) {
        refs_[i] = static_cast<jstring>(env->GetObjectArrayElement(strings, i));
        chars_[i] = nullptr;
        count_ = i + 1;
        if (!refs_[i])
            return arg_refuse(env, function, arg_fault(ArgFault::Null, argument, i));
        const int64_t utf = env->GetStringUTFLength(refs_[i]);
        // A negative length: up to the terminator.
        const int64_t reads = has_lengths_ && lengths_[i] >= 0 ? lengths_[i] : -1;
        if (!arg_pass(env, function, check_string(true, utf, reads, false, argument, i)))
            return false;
        chars_[i] = env->GetStringUTFChars(refs_[i], nullptr);
        if (!chars_[i])
            return false;
    }
    return true;
}

AddressTable::~AddressTable()
{
    if (table_ != inline_)
        free(table_);
}

bool AddressTable::fetch(JNIEnv *env, jlongArray a, int64_t count, bool writes, bool nullable, const char *function,
                         const char *argument)
{
    if (!a)
        return arg_pass(env, function, count == 0 || nullable ? arg_ok() : arg_fault(ArgFault::Null, argument));
    const jsize have = env->GetArrayLength(a);
    if (count < 0)
        count = have;
    if (!arg_pass(env, function, check_elements(true, have, count, false, argument)))
        return false;
    if (count > kInline) {
        table_ = static_cast<void **>(calloc(size_t(count), sizeof(void *)));
        if (!table_) {
            table_ = inline_;
            return arg_refuse(env, function, arg_no_memory("a copy of the array"));
        }
    }
    a_ = a;
    count_ = jsize(count);
    writes_ = writes;
    for (jsize i = 0; i < count_; i++) {
        jlong v = 0;
        if (!writes)
            env->GetLongArrayRegion(a, i, 1, &v);
        table_[i] = reinterpret_cast<void *>(static_cast<intptr_t>(v));
    }
    return true;
}

void AddressTable::store(JNIEnv *env, jlongArray a)
{
    if (!writes_ || !a_ || env->ExceptionCheck())
        return;
    for (jsize i = 0; i < count_; i++) {
        const jlong v = static_cast<jlong>(reinterpret_cast<intptr_t>(table_[i]));
        env->SetLongArrayRegion(a, i, 1, &v);
    }
}

TextResult::~TextResult()
{
    if (chars_ != room_)
        free(chars_);
}

bool TextResult::check(JNIEnv *env)
{
    // GL writes a terminated text; what it leaves stays zero.  Larger room
    // comes zeroed from calloc, whose pages of a large size stay untouched
    // until GL writes them: a size near 2^31 costs only what GL writes.
    if (size_ > int32_t(sizeof room_)) {
        chars_ = static_cast<char *>(calloc(size_t(size_), 1));
        if (!chars_) {
            chars_ = room_;
            return arg_refuse(env, "", arg_no_memory("a copy of the array"));
        }
    } else if (size_ > 0) {
        memset(chars_, 0, size_t(size_));
    }
    return true;
}

jstring TextResult::result(JNIEnv *env)
{
    // Java code GL called that threw: its exception goes on.
    if (env->ExceptionCheck())
        return nullptr;
    if (size_ <= 0)
        return env->NewStringUTF("");
    size_t n = length_ >= 0 && length_ < size_ ? size_t(length_) : strnlen(chars_, size_t(size_ - 1));
    return jni_text_string(env, chars_, n);
}

jstring string_result(JNIEnv *env, const char *text, const char *fallback)
{
    if (arg_java_threw(env))
        return nullptr;
    // Driver text is bytes of no promised encoding; NewStringUTF takes only
    // modified UTF-8.
    const char *t = text ? text : fallback;
    return t ? jni_text_string(env, t, strlen(t)) : nullptr;
}

jstring utf8_result(JNIEnv *env, const char *text)
{
    return string_result(env, text, nullptr);
}
