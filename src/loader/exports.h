// Marks the functions and data exported for Java and for other native code.
#pragma once

#if defined(_WIN32)
#  define TAVORO_EXPORT __declspec(dllexport)
#else
#  define TAVORO_EXPORT __attribute__((visibility("default")))
#endif
