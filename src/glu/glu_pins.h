// What GLU's natives need beyond the argument forms of jni/args (pins with
// copy reports, staged copies, length checks): element widths of the
// overload families, the context GLU's image functions need, and the copies
// the tessellator keeps until its tessellation ends.
#pragma once

#include <jni.h>
#include <stddef.h>

#include "platform/gltypes.h"

class TessCall;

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
