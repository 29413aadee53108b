/*
 * Gives GL a native table of addresses for a Java array of arrays, and handles index checks and
 * pointer answers around such calls. An ArrayTable goes through fetch, pin, the GL call and
 * release, in that order. index_lists_fit belongs between fetch and pin, because it needs the
 * fetched references and makes JNI calls, which must not happen while an array is pinned.
 */
#include "gl/gl_arrays.h"

#include <stdio.h>
#include <stdlib.h>

#include "gl/array_checks.h"
#include "gl/array_sizes.h"
#include "jni/jni_arrays.h"
#include "jni/jni_handle.h"
#include "jni/jnitools.h"

ArrayTable::~ArrayTable()
{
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
            // Back to the inline arrays, so the destructor does not free the tables a second time.
            refs_ = inline_refs_;
            ptrs_ = inline_ptrs_;
            jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for an array table");
            return false;
        }
    }
    for (jsize i = 0; i < n; i++) {
        refs_[i] = static_cast<jarray>(env->GetObjectArrayElement(outer, i));
        ptrs_[i] = nullptr;
        // Counted before the exception test, so the destructor covers this slot and reads no
        // uninitialized one.
        count_ = i + 1;
        if (env->ExceptionCheck())
            return false;
    }
    return true;
}

// A null inner array keeps its null address in the table. If pinning fails at i = 2, arrays 0 and
// 1 are released here, so release must not follow a false result.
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
    return true;
}

void ArrayTable::release(JNIEnv *env)
{
    // GL only reads these arrays, so JNI_ABORT drops a copy without writing it back.
    for (jsize i = 0; i < count_; i++)
        if (refs_[i])
            jni_unpin(env, refs_[i], ptrs_[i], JNI_ABORT);
}

void store_pointer_query(JNIEnv *env, jobjectArray params, void *address)
{
    if (!params || debug_listener_threw(env) || env->GetArrayLength(params) < 1)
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
    // The smaller number bounds the loop: with primcount 5 and 3 fetched lists, i runs from 0 to
    // 2. A negative primcount checks nothing.
    const jsize n = primcount < lists.count() ? primcount : lists.count();
    for (jsize i = 0; i < n; i++) {
        jarray inner = lists.array(i);
        const int64_t need = index_bytes(count[i], type);
        char name[64];
        snprintf(name, sizeof name, "%s[%d]", argument, static_cast<int>(i));
        if (!bytes_fit(env, inner, need, inner ? jint(jni_array_element_width(env, inner)) : 1, false, function, name))
            return false;
    }
    return true;
}
