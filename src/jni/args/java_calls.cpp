#include "jni/args/java_calls.h"

std::atomic<int> arg_java_listeners;
