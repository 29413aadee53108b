// Raw native pointers from Java: parameters GL dereferences that neither
// the library nor GL can validate (EGL images, client buffers, VDPAU and
// OpenCL objects).  A made-up value crashes inside the driver, so they
// reach GL only when the program opts in with -Dtavoro.rawPointers=true.
#pragma once

#include <jni.h>

// Whether the program opted in: the system property is read at the first
// call and kept.  Without it, throws UnsupportedOperationException naming
// the function, the argument and the property, and returns false.
bool raw_pointers_allowed(JNIEnv *env, const char *function, const char *argument);
