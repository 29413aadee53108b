#include "jni/args/array_kept.h"

#include <string.h>

#include "jni/args/arg_refuse.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"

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

bool array_keep(JNIEnv *env, jarray a, int type_code, jsize reads, const KeptRoom &room, void *&kept)
{
    kept = nullptr;
    if (!a)
        return true;
    const int type = type_code != JNITOOLS_T_NONE ? type_code : jni_array_type(env, a);
    const size_t width = jni_element_width(type);
    const jsize n = reads > 0 ? reads : env->GetArrayLength(a);
    const size_t bytes = static_cast<size_t>(n) * width;
    unsigned char *block = static_cast<unsigned char *>(room.take(room.owner, bytes));
    if (!block)
        return arg_refuse(env, "", arg_no_memory(room.what));
    kept = block;
    if (reads == 0) {
        if (n > 0)
            jnitools_get_region(env, a, type, 0, n, block);
        return true;
    }
    // A fixed count: one copy of that many elements, with no length asked
    // first.  A shorter array makes the copy throw and write nothing, which
    // the mark shows; the array's elements then go, padded with zeros.
    unsigned char *last = block + bytes - width;
    memset(last, kUnread, width);
    jnitools_get_region(env, a, type, 0, n, block);
    if (!unread(last, width) || !env->ExceptionCheck())
        return true;
    env->ExceptionClear();
    const jsize have = env->GetArrayLength(a);
    memset(block + static_cast<size_t>(have) * width, 0, bytes - static_cast<size_t>(have) * width);
    if (have > 0)
        jnitools_get_region(env, a, type, 0, have, block);
    return true;
}
