/*
 * Finds the primitive type of a Java array by testing it against eight array classes and turns the
 * resulting code into a byte width. The classes are looked up on first use under a lock and kept
 * as global references, so later calls from any thread read them without locking.
 */
#include "jni/jni_arrays.h"

#include <atomic>
#include <mutex>

namespace {

// Probed in this order, one IsInstanceOf each: the kinds vertex and image
// data usually come in first.
const struct {
    const char *name;
    int type;
} array_kinds[] = {
    {"[D", JNITOOLS_T_DOUBLE_ARRAY}, {"[F", JNITOOLS_T_FLOAT_ARRAY}, {"[B", JNITOOLS_T_BYTE_ARRAY},
    {"[I", JNITOOLS_T_INT_ARRAY},    {"[S", JNITOOLS_T_SHORT_ARRAY}, {"[Z", JNITOOLS_T_BOOLEAN_ARRAY},
    {"[J", JNITOOLS_T_LONG_ARRAY},   {"[C", JNITOOLS_T_CHAR_ARRAY},
};
const int array_kind_count = sizeof array_kinds / sizeof array_kinds[0];

// Global references, looked up together once; natives on several threads
// may ask at the same time.
std::mutex classes_lock;
std::atomic<bool> classes_ready;
jclass array_classes[array_kind_count];

const jclass *classes(JNIEnv *env)
{
    // Pairs with the release store below: a thread that reads true here also sees the filled
    // table.
    if (classes_ready.load(std::memory_order_acquire))
        return array_classes;
    std::lock_guard<std::mutex> guard(classes_lock);
    for (int i = 0; i < array_kind_count; i++) {
        // A call that failed partway leaves the classes it found; the next one resumes at the
        // gaps.
        if (array_classes[i])
            continue;
        jclass c = env->FindClass(array_kinds[i].name);
        if (!c)
            return nullptr;
        array_classes[i] = static_cast<jclass>(env->NewGlobalRef(c));
        env->DeleteLocalRef(c);
    }
    classes_ready.store(true, std::memory_order_release);
    return array_classes;
}

} // namespace

size_t jni_element_width(int type_code)
{
    switch (type_code) {
    case JNITOOLS_T_BOOLEAN_ARRAY:
    case JNITOOLS_T_BYTE_ARRAY: return 1;
    case JNITOOLS_T_CHAR_ARRAY:
    case JNITOOLS_T_SHORT_ARRAY: return 2;
    case JNITOOLS_T_INT_ARRAY:
    case JNITOOLS_T_FLOAT_ARRAY: return 4;
    case JNITOOLS_T_LONG_ARRAY:
    case JNITOOLS_T_DOUBLE_ARRAY: return 8;
    default: return 0;
    }
}

int jni_array_type(JNIEnv *env, jobject array)
{
    // IsInstanceOf answers true for a null reference whatever the class, so without this test null
    // would pass as a double array, the first kind probed.
    if (!array)
        return JNITOOLS_T_NONE;
    const jclass *c = classes(env);
    if (!c)
        return JNITOOLS_T_NONE;
    for (int i = 0; i < array_kind_count; i++)
        if (env->IsInstanceOf(array, c[i]))
            return array_kinds[i].type;
    return JNITOOLS_T_NONE;
}

size_t jni_array_element_width(JNIEnv *env, jobject array)
{
    return jni_element_width(jni_array_type(env, array));
}
