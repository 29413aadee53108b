// An in-process Java VM for native tests, started once with -Xcheck:jni.
#pragma once

#include <jni.h>

#include <string>

JNIEnv *test_env();
jstring jstr(const std::string &s);
jclass test_class(const char *name);
