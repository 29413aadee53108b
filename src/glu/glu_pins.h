// Java arrays handed to GLU. Arrays are pinned in argument order and
// released in the same order: in arrays with JNI_ABORT, in-out arrays with
// mode 0 (HotSpot under -Xcheck:jni hands out a guarded copy without saying
// so; for an array that was not copied mode 0 copies nothing).
//
// The diagnostic build asks every pin for the copy flag and reports the
// first copy of each native function and argument on standard output.
#pragma once

#include <jni.h>
#include <stddef.h>

#include "platform/gltypes.h"

class TessCall;

#ifdef TAVORO_PLAIN_BUILD
#  define GLU_COPY_FLAG() static_cast<bool *>(nullptr)
#else
// A flag of its own per use site and per template instantiation.
#  define GLU_COPY_FLAG() ([]() -> bool * { static bool flag; return &flag; }())
#endif

class GluPins {
public:
    explicit GluPins(JNIEnv *env) : env_(env) {}
    ~GluPins() { release(); }
    GluPins(const GluPins &) = delete;
    GluPins &operator=(const GluPins &) = delete;

    // Pins a (a null array gives NULL); false when the VM cannot pin it, in
    // which case everything pinned so far is released.
    bool in(jarray a, void *&p, bool *flag, const char *report) { return add(a, p, false, flag, report); }
    bool inout(jarray a, void *&p, bool *flag, const char *report) { return add(a, p, true, flag, report); }
    void release();

private:
    bool add(jarray a, void *&p, bool inout, bool *flag, const char *report);
    enum { kMax = 8 };
    JNIEnv *env_;
    int n_ = 0;
    jarray arrays_[kMax];
    void *ptrs_[kMax];
    bool inout_[kMax];
};

// A native copy of a Java array for GLU calls that may call back into Java
// (no JNI call may happen while an array is pinned). The copy is taken
// through a pin so that the diagnostic build reports copies alike.
struct GluStaged {
    jarray array = nullptr;
    void *data = nullptr;
    size_t bytes = 0;
};

// Copies a (NULL for a null array) into a heap block of at least min_bytes,
// zero-padded, plus pad_bytes of zeros (a NUL for strings). False, with an
// exception pending, when out of memory or the VM cannot pin.
bool glu_stage(JNIEnv *env, jarray a, size_t element_width, size_t min_bytes, size_t pad_bytes, bool *flag,
               const char *report, GluStaged &s);
// Writes an in-out copy back into its Java array and frees the copy.
void glu_unstage(JNIEnv *env, GluStaged &s, bool write_back);

// Pins a for one copy out of it, with the copy report; the copy function
// receives the pinned address and must make no JNI call.
void *glu_pin_for_copy(JNIEnv *env, jarray a, bool *flag, const char *report);
void glu_unpin_after_copy(JNIEnv *env, jarray a, void *p);

// Arms every copy report again, as the library is loaded.
void glu_copy_reports_reset();

// Element width of an overload's array: by the overload's array type code
// (JNITOOLS_T_*_ARRAY), or asked of the array for JNITOOLS_T_NONE (the
// plain build's one native per family); 0 for a null array.
size_t glu_overload_width(JNIEnv *env, jarray a, int array_type);

// Whether a GL context is current; false with IllegalStateException naming
// the function when none is (GLU would call GL with no context).
bool glu_context_current(JNIEnv *env, const char *function);

// Copies a Java array into a block the tessellator of the call owns until
// its tessellation ends; NULL for a null array. With `reads` > 0 GLU reads that
// many elements, which are all that is copied (a shorter array is padded
// with zeros); with 0 the whole array is. The elements move with one
// Get<Type>ArrayRegion straight into the block; type_code is the array's
// (JNITOOLS_T_NONE: asked of the array). False, with an exception pending,
// when that fails.
bool glu_keep_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_code, jsize reads, void *&kept);
// The same for two arrays, the first read as above, the second whole. One
// array passed as both (a vertex's location and its data, say) is kept
// once when it holds what GLU reads: GLU gets one pointer for both, as a C
// caller passing one array gives it.
bool glu_keep_pair_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_a, jsize reads_a, jarray b, int type_b,
                            void *&kept_a, void *&kept_b);
