/*
 * Gets the contents of Java arrays to GLU in three ways: pinned for a while, staged in a padded
 * heap copy that can be written back, or copied into blocks obtained from a TessCall. Pinning and
 * staging go through one helper which, outside the plain build, prints a report the first time the
 * VM hands out a copy instead of the array itself. The report flags are shared by all threads
 * under a lock and can be armed again. A successful pin or stage must be ended by its matching
 * release, unpin or unstage call. A null array is accepted by the add, stage and keep functions
 * and yields a null pointer with success.
 */
#include "glu/glu_pins.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "glu/tess_memory.h"
#include "jni/critical.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {

// The flags of the reports made so far, so that they can be armed again.
std::mutex reported_lock;
std::vector<bool *> reported;

void *pin(JNIEnv *env, jarray a, bool ask, bool *flag, const char *report)
{
    // Stays JNI_FALSE when the VM is not asked, so no report is made then.
    jboolean copied = JNI_FALSE;
    void *p = jni_pin(env, a, ask ? &copied : nullptr);
#ifndef TAVORO_PLAIN_BUILD
    if (p && copied == JNI_TRUE && flag && !*flag) {
        std::lock_guard<std::mutex> guard(reported_lock);
        // Looked at again under the lock, since two threads may both have seen it false; one
        // report is printed and the flag is listed once.
        if (!*flag) {
            *flag = true;
            reported.push_back(flag);
            fputs(report, stdout);
        }
    }
#else
    (void)flag;
    (void)report;
#endif
    return p;
}

bool ask_in()
{
#ifdef TAVORO_PLAIN_BUILD
    return false;
#else
    return true;
#endif
}

}  // namespace

// The list holds pointers, so a flag passed with a report has to outlive its entry here.
void glu_copy_reports_reset()
{
    std::lock_guard<std::mutex> guard(reported_lock);
    for (bool *flag : reported)
        *flag = false;
    reported.clear();
}

bool GluPins::add(jarray a, void *&p, bool inout, bool *flag, const char *report)
{
    p = nullptr;
    if (!a)
        return true;
    if (n_ == kMax)
        return false;
    p = pin(env_, a, inout || ask_in(), flag, report);
    if (!p) {
        // One failed pin gives back the earlier ones too, so the caller has nothing to undo.
        release();
        return false;
    }
    arrays_[n_] = a;
    ptrs_[n_] = p;
    inout_[n_] = inout;
    n_++;
    return true;
}

void GluPins::release()
{
    // Mode 0 copies changes back to the Java array; JNI_ABORT frees a VM copy without that.
    // Zeroing the count makes a second call do nothing.
    for (int i = 0; i < n_; i++)
        jni_unpin(env_, arrays_[i], ptrs_[i], inout_[i] ? 0 : JNI_ABORT);
    n_ = 0;
}

void *glu_pin_for_copy(JNIEnv *env, jarray a, bool *flag, const char *report)
{
    return pin(env, a, true, flag, report);
}

void glu_unpin_after_copy(JNIEnv *env, jarray a, void *p)
{
    jni_unpin(env, a, p, JNI_ABORT);
}

bool glu_stage(JNIEnv *env, jarray a, size_t element_width, size_t min_bytes, size_t pad_bytes, bool *flag,
               const char *report, GluStaged &s)
{
    s = GluStaged();
    if (!a)
        return true;
    size_t bytes = static_cast<size_t>(env->GetArrayLength(a)) * element_width;
    // Three 4-byte elements with a minimum of 16 and a pad of 8 give 24 bytes: 12 copied, the
    // other 12 left zero by calloc.
    size_t size = (bytes > min_bytes ? bytes : min_bytes) + pad_bytes;
    // Allocated before the pin, so that running out of memory throws with no array pinned.
    void *copy = calloc(size > 0 ? size : 1, 1);
    if (!copy) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for a copy of %zu bytes", size);
        return false;
    }
    void *p = pin(env, a, true, flag, report);
    if (!p) {
        free(copy);
        return false;
    }
    memcpy(copy, p, bytes);
    jni_unpin(env, a, p, JNI_ABORT);
    s.array = a;
    s.data = copy;
    // The array's own size without padding, so that writing back cannot run past its end.
    s.bytes = bytes;
    return true;
}

void glu_unstage(JNIEnv *env, GluStaged &s, bool write_back)
{
    // With an exception pending the Java array keeps its old contents, but the copy is still
    // freed.
    if (s.array && write_back && !env->ExceptionCheck()) {
        void *p = jni_pin(env, s.array, nullptr);
        if (p) {
            memcpy(p, s.data, s.bytes);
            jni_unpin(env, s.array, p, 0);
        }
    }
    free(s.data);
    s = GluStaged();
}

size_t glu_overload_width(JNIEnv *env, jarray a, int array_type)
{
    if (!a)
        return 0;
    return array_type != JNITOOLS_T_NONE ? jni_element_width(array_type) : jni_array_element_width(env, a);
}

bool glu_context_current(JNIEnv *env, const char *function)
{
    // GL answers no string without a context, on every platform; GLU would
    // read the pixel-store state from nowhere.
    if (disp__glGetString && disp__glGetString(GL_VERSION))
        return true;
    jnitoolsThrowByName(env, "java/lang/IllegalStateException", "%s: no GL context is current", function);
    return false;
}

namespace {

// Marks the last element of a fixed-count copy: a copy that threw wrote
// nothing and left it, and so did one whose array holds these very bytes
// there; only then is the VM asked which it was.
const unsigned char kUnread = 0xA5;

bool unread(const unsigned char *last, size_t width)
{
    for (size_t i = 0; i < width; i++)
        if (last[i] != kUnread)
            return false;
    return true;
}

}  // namespace

namespace {

unsigned char *keep_block(JNIEnv *env, TessCall &call, size_t bytes)
{
    unsigned char *block = static_cast<unsigned char *>(call.keep(bytes));
    if (!block)
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for tessellator data");
    return block;
}

// All n elements of a.
bool keep_whole(JNIEnv *env, TessCall &call, jarray a, int type, jsize n, void *&kept)
{
    unsigned char *block = keep_block(env, call, static_cast<size_t>(n) * jni_element_width(type));
    kept = block;
    if (block && n > 0)
        jnitools_get_region(env, a, type, 0, n, block);
    return block != nullptr;
}

}  // namespace

bool glu_keep_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_code, jsize reads, void *&kept)
{
    kept = nullptr;
    if (!a)
        return true;
    const int type = type_code != JNITOOLS_T_NONE ? type_code : jni_array_type(env, a);
    // A count of zero asks for the whole array, whatever its length.
    if (reads == 0)
        return keep_whole(env, call, a, type, env->GetArrayLength(a), kept);
    const size_t width = jni_element_width(type);
    const jsize n = reads;
    const size_t bytes = static_cast<size_t>(n) * width;
    unsigned char *block = keep_block(env, call, bytes);
    if (!block)
        return false;
    kept = block;
    // GLU reads a fixed count: one copy of that many elements, with no length
    // asked first. A shorter array makes the copy throw and write nothing,
    // which the mark shows; the array's elements then go, padded with zeros.
    unsigned char *last = block + bytes - width;
    // For 16 doubles the mark fills bytes 120 to 127. An array of 10 leaves it there with an
    // exception pending, and its 10 elements are then copied by the second call.
    memset(last, kUnread, width);
    jnitools_get_region(env, a, type, 0, n, block);
    if (!unread(last, width) || !env->ExceptionCheck())
        return true;
    // Must come before the length query, which JNI does not allow while an exception is pending.
    env->ExceptionClear();
    memset(last, 0, width);
    const jsize have = env->GetArrayLength(a);
    if (have > 0)
        jnitools_get_region(env, a, type, 0, have, block);
    return true;
}

bool glu_keep_pair_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_a, jsize reads_a, jarray b, int type_b,
                            void *&kept_a, void *&kept_b)
{
    if (a && b && env->IsSameObject(a, b)) {
        const jsize n = env->GetArrayLength(a);
        // One array passed for both gets one block and equal pointers, if long enough: with
        // reads_a 3, a length of 6 is shared, while a length of 2 takes the separate copies below.
        if (n >= reads_a) {
            kept_b = nullptr;
            const int type = type_a != JNITOOLS_T_NONE ? type_a : jni_array_type(env, a);
            if (!keep_whole(env, call, a, type, n, kept_a))
                return false;
            kept_b = kept_a;
            return true;
        }
    }
    return glu_keep_for_tess(env, call, a, type_a, reads_a, kept_a) &&
           glu_keep_for_tess(env, call, b, type_b, 0, kept_b);
}
