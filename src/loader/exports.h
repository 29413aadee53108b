// Marks the functions and data exported for Java and for other native code.
#pragma once

#if defined(_WIN32)
#  define TAVORO_EXPORT __declspec(dllexport)
#else
#  define TAVORO_EXPORT __attribute__((visibility("default")))
#endif

// An export whose name C++ code may not spell (names with a double
// underscore are reserved): the function has a name of its own in the source,
// is declared TAVORO_EXPORT_RENAMED ... TAVORO_EXPORT_NAME("name"), and its
// definition is followed by TAVORO_EXPORT_ENTRY("name"). The asm label gives
// the symbol the export's name. On PE, GCC would put the user-label prefix
// before the export entry of an asm label once more, so there the declaration
// exports nothing and TAVORO_EXPORT_ENTRY writes the entry itself.
#define TAVORO_STRINGIFY_(x) #x
#define TAVORO_STRINGIFY(x) TAVORO_STRINGIFY_(x)
#define TAVORO_EXPORT_NAME(name) __asm__(TAVORO_STRINGIFY(__USER_LABEL_PREFIX__) name)
#if defined(_WIN32)
#  define TAVORO_EXPORT_RENAMED
#  define TAVORO_EXPORT_ENTRY(name) __asm__(".section .drectve\n\t.ascii \" -export:" name "\"\n\t.text")
#else
#  define TAVORO_EXPORT_RENAMED TAVORO_EXPORT
#  define TAVORO_EXPORT_ENTRY(name) static_assert(true, name)
#endif
