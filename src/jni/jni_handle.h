// Native pointers handed to Java in a long: stored sign-extended to 64 bits
// and read back from the low, pointer-sized part; 0 is none.
#pragma once

#include <jni.h>
#include <stdint.h>

inline jlong jni_handle(const void *p)
{
    return static_cast<jlong>(reinterpret_cast<intptr_t>(p));
}

// The pointer type comes first: jni_pointer<JAWTHolder *>(h), jni_pointer<HGLRC>(h).
template <typename P> inline P jni_pointer(jlong handle)
{
    return reinterpret_cast<P>(static_cast<intptr_t>(handle));
}
