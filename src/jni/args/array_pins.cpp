#include "jni/args/array_pins.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "jni/args/arg_refuse.h"

namespace {
// The flags of the reports made so far, so that they can be armed again.
std::mutex reported_lock;
std::vector<bool *> reported;
}  // namespace

void *arg_pin_reported(JNIEnv *env, jarray a, bool ask, bool *flag, const char *report)
{
    jboolean copied = JNI_FALSE;
    void *p = jni_pin(env, a, ask ? &copied : nullptr);
    if (p && copied == JNI_TRUE && flag && !*flag) {
        std::lock_guard<std::mutex> guard(reported_lock);
        if (!*flag) {
            *flag = true;
            reported.push_back(flag);
            fputs(report, stdout);
        }
    }
    return p;
}

void arg_copy_reports_reset()
{
    std::lock_guard<std::mutex> guard(reported_lock);
    for (bool *flag : reported)
        *flag = false;
    reported.clear();
}

bool PinList::add(jarray a, void *&p, bool out, bool ask, bool *flag, const char *report)
{
    if (n_ == room_)
        return false;
    p = ask || flag ? arg_pin_reported(env_, a, ask, flag, report) : jni_pin(env_, a, nullptr);
    if (!p) {
        release();
        return false;
    }
    entries_[n_++] = {a, p, nullptr, out};
    return true;
}

bool PinList::table(ArrayTable &t)
{
    if (n_ == room_)
        return false;
    if (!t.pin(env_)) {
        release();
        return false;
    }
    entries_[n_++] = {nullptr, nullptr, &t, false};
    return true;
}

void PinList::release_all()
{
    for (int i = 0; i < n_; i++) {
        const Entry &e = entries_[i];
        if (e.table)
            e.table->release(env_);
        else
            jni_unpin(env_, e.array, e.ptr, e.out ? 0 : JNI_ABORT);
    }
    n_ = 0;
}

StagedArray::~StagedArray()
{
    free(data_);
}

bool StagedArray::stage(JNIEnv *env, jarray a, size_t element_width, size_t min_bytes, size_t pad_bytes, bool *flag,
                        const char *report)
{
    if (!a)
        return true;
    const size_t bytes = static_cast<size_t>(env->GetArrayLength(a)) * element_width;
    const size_t size = (bytes > min_bytes ? bytes : min_bytes) + pad_bytes;
    void *copy = calloc(size > 0 ? size : 1, 1);
    if (!copy)
        return arg_refuse(env, "", arg_no_memory("a copy", int64_t(size)));
    void *p = arg_pin_reported(env, a, true, flag, report);
    if (!p) {
        free(copy);
        return false;
    }
    memcpy(copy, p, bytes);
    jni_unpin(env, a, p, JNI_ABORT);
    array_ = a;
    data_ = copy;
    bytes_ = bytes;
    return true;
}

void StagedArray::write_back(JNIEnv *env)
{
    if (!array_ || env->ExceptionCheck())
        return;
    void *p = jni_pin(env, array_, nullptr);
    if (p) {
        memcpy(p, data_, bytes_);
        jni_unpin(env, array_, p, 0);
    }
}

ArrayTable::~ArrayTable()
{
    if (pinned_)
        release(env_);
    if (env_)
        for (jsize i = 0; i < count_; i++)
            if (refs_[i])
                env_->DeleteLocalRef(refs_[i]);
    if (refs_ != inline_refs_) {
        free(refs_);
        free(ptrs_);
    }
}

bool ArrayTable::fetch(JNIEnv *env, jobjectArray outer)
{
    env_ = env;
    outer_ = outer;
    if (!outer)
        return true;
    jsize n = env->GetArrayLength(outer);
    // Every inner reference stays live until the table is gone; the VM
    // promises room for only 16 of them.
    if (env->EnsureLocalCapacity(n) != JNI_OK)
        return false;
    if (n > kInline) {
        refs_ = static_cast<jarray *>(calloc(static_cast<size_t>(n), sizeof(jarray)));
        ptrs_ = static_cast<void **>(calloc(static_cast<size_t>(n), sizeof(void *)));
        if (!refs_ || !ptrs_) {
            free(refs_);
            free(ptrs_);
            refs_ = inline_refs_;
            ptrs_ = inline_ptrs_;
            return arg_refuse(env, "", arg_no_memory("an array table"));
        }
    }
    for (jsize i = 0; i < n; i++) {
        refs_[i] = static_cast<jarray>(env->GetObjectArrayElement(outer, i));
        ptrs_[i] = nullptr;
        count_ = i + 1;
        if (env->ExceptionCheck())
            return false;
    }
    return true;
}

bool ArrayTable::pin(JNIEnv *env)
{
    for (jsize i = 0; i < count_; i++) {
        if (!refs_[i])
            continue;
        ptrs_[i] = jni_pin(env, refs_[i], nullptr);
        if (!ptrs_[i]) {
            for (jsize k = 0; k < i; k++)
                if (refs_[k])
                    jni_unpin(env, refs_[k], ptrs_[k], JNI_ABORT);
            return false;
        }
    }
    pinned_ = true;
    return true;
}

void ArrayTable::release(JNIEnv *env)
{
    if (!pinned_)
        return;
    pinned_ = false;
    for (jsize i = 0; i < count_; i++)
        if (refs_[i])
            jni_unpin(env, refs_[i], ptrs_[i], JNI_ABORT);
}
