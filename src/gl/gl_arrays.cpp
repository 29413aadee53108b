#include "gl/gl_arrays.h"

#include "gl/array_sizes.h"
#include "jni/args/arg_refuse.h"
#include "jni/args/java_calls.h"
#include "jni/jni_arrays.h"
#include "jni/jni_handle.h"
#include "jni/jnitools.h"

void store_pointer_query(JNIEnv *env, jobjectArray params, void *address)
{
    if (!params || arg_java_threw(env) || env->GetArrayLength(params) < 1)
        return;
    jobject first = env->GetObjectArrayElement(params, 0);
    if (!first)
        return;
    if (jni_array_type(env, first) == JNITOOLS_T_LONG_ARRAY && env->GetArrayLength(static_cast<jarray>(first)) >= 1) {
        jlong value = jni_handle(address);
        env->SetLongArrayRegion(static_cast<jlongArray>(first), 0, 1, &value);
    }
    env->DeleteLocalRef(first);
}

bool index_lists_fit(JNIEnv *env, const ArrayTable &lists, const GLsizei *count, GLenum type, GLsizei primcount,
                     const char *function, const char *argument)
{
    if (!count)
        return true;
    const jsize n = primcount < lists.count() ? primcount : lists.count();
    for (jsize i = 0; i < n; i++) {
        jarray inner = lists.array(i);
        const int64_t length = inner ? env->GetArrayLength(inner) : 0;
        const int64_t width = inner ? int64_t(jni_array_element_width(env, inner)) : 1;
        const ArgStatus s = check_bytes(inner != nullptr, length, width, index_bytes(count[i], type), false, argument, i);
        if (!arg_pass(env, function, s))
            return false;
    }
    return true;
}
