#include "glu/glu_pins.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "glu/tess_memory.h"
#include "jni/args/array_pins.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

void glu_copy_reports_reset()
{
    arg_copy_reports_reset();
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
    memset(last, kUnread, width);
    jnitools_get_region(env, a, type, 0, n, block);
    if (!unread(last, width) || !env->ExceptionCheck())
        return true;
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
