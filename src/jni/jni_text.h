// Java strings from text that native libraries hand out.
#pragma once

#include <jni.h>
#include <stddef.h>

// A Java string of n bytes of UTF-8 text (ASCII included); a byte that does
// not start or continue a valid sequence becomes U+FFFD, so driver text of
// any encoding converts.  Null with the VM's exception pending when out of
// memory.
jstring jni_text_string(JNIEnv *env, const char *text, size_t n);
