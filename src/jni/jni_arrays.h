// What kind of Java primitive array a reference is, and how wide its elements are.
#pragma once

#include <jni.h>
#include <stddef.h>

#include "jni/jnitools.h"

// Width in bytes of one Java element of an array type code (JNITOOLS_T_*_ARRAY), 0 for other codes.
size_t jni_element_width(int type_code);

// The array type code of a Java array by its class; JNITOOLS_T_NONE for
// null, for object arrays and when the class cannot be looked up.
int jni_array_type(JNIEnv *env, jobject array);

// jni_element_width of jni_array_type: 0 for anything but a primitive array.
size_t jni_array_element_width(JNIEnv *env, jobject array);
