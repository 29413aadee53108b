// Java arrays handed to GL for the duration of one call: critical pins in
// parameter order, released in the same order, inputs with JNI_ABORT and
// outputs with 0.  Outputs are always copied back: HotSpot under
// -Xcheck:jni hands out a guarded copy and reports no copy, so trusting the
// copy flag would drop what GL wrote; for an array that was not copied,
// mode 0 copies nothing.
#pragma once

#include <jni.h>

#include "jni/critical.h"
#include "platform/gltypes.h"

template <typename T>
inline bool pin(JNIEnv *env, jarray a, T *&p)
{
    if (!a) {
        p = nullptr;
        return true;
    }
    p = static_cast<T *>(jni_pin(env, a, nullptr));
    return p != nullptr;
}


inline void release_input(JNIEnv *env, jarray a, const void *p)
{
    if (a)
        jni_unpin(env, a, const_cast<void *>(p), JNI_ABORT);
}

// Takes const pointers too: a few functions whose GL parameters are const
// still hand their arrays back as outputs.
inline void release_output(JNIEnv *env, jarray a, const void *p)
{
    if (a)
        jni_unpin(env, a, const_cast<void *>(p), 0);
}

// An array of primitive arrays given to GL as a table of element addresses.
// The inner references are fetched before anything is pinned, because no
// other JNI call may come between the first pin and the last release.
class ArrayTable {
public:
    ArrayTable() = default;
    ArrayTable(const ArrayTable &) = delete;
    ArrayTable &operator=(const ArrayTable &) = delete;
    ~ArrayTable();

    // Fetches the inner arrays; false (with an exception pending) when the
    // VM cannot give them or there is no memory for the table.
    bool fetch(JNIEnv *env, jobjectArray outer);
    // Pins every inner array; on failure the ones pinned are released.
    bool pin(JNIEnv *env);
    void release(JNIEnv *env);
    // The table GL receives: null for a null outer array.
    void **addresses() { return outer_ ? ptrs_ : nullptr; }
    jsize count() const { return count_; }
    // An inner array as fetched; null for a null element.
    jarray array(jsize i) const { return refs_[i]; }

private:
    enum { kInline = 16 };
    JNIEnv *env_ = nullptr;
    jobjectArray outer_ = nullptr;
    jsize count_ = 0;
    jarray inline_refs_[kInline];
    void *inline_ptrs_[kInline];
    jarray *refs_ = inline_refs_;
    void **ptrs_ = inline_ptrs_;
};

// Lists of indices (glMultiDrawElementsEXT): inner array i holds count[i]
// indices of the type, the counts being the native copy GL gets; false with
// the exception naming "indices[i]" otherwise.
bool index_lists_fit(JNIEnv *env, const ArrayTable &lists, const GLsizei *count, GLenum type, GLsizei primcount,
                     const char *function, const char *argument);

// The address GL wrote for a pointer query, stored into element 0 of a
// long[] first inner array; other element types receive nothing.
void store_pointer_query(JNIEnv *env, jobjectArray params, void *address);
