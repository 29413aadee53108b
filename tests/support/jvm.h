// An in-process Java VM for native tests, started once with -Xcheck:jni.
#pragma once

#include <jni.h>

#include <string>

JNIEnv *test_env();
// The VM's environment when a test has started it, otherwise null.
JNIEnv *test_env_if_started();
jstring jstr(const std::string &s);
jclass test_class(const char *name);
