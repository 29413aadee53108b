// Marshalling between native data and Java: exceptions, strings, method
// signatures and primitive arrays. Exported for other native code in the
// process (the font bindings use the string conversion).
#pragma once

#include <jni.h>

#include "loader/exports.h"
#include "log/log.h"

// Java basic type codes as read from JVM method signatures.
enum {
    JNITOOLS_T_NONE = 0,
    JNITOOLS_T_VOID = 1,
    JNITOOLS_T_BOOLEAN = 2,
    JNITOOLS_T_BYTE = 3,
    JNITOOLS_T_CHAR = 4,
    JNITOOLS_T_SHORT = 5,
    JNITOOLS_T_INT = 6,
    JNITOOLS_T_LONG = 7,
    JNITOOLS_T_FLOAT = 8,
    JNITOOLS_T_DOUBLE = 9,
    JNITOOLS_T_OBJECT = 10,
    JNITOOLS_T_BOOLEAN_ARRAY = 12,
    JNITOOLS_T_BYTE_ARRAY = 13,
    JNITOOLS_T_CHAR_ARRAY = 14,
    JNITOOLS_T_SHORT_ARRAY = 15,
    JNITOOLS_T_INT_ARRAY = 16,
    JNITOOLS_T_LONG_ARRAY = 17,
    JNITOOLS_T_FLOAT_ARRAY = 18,
    JNITOOLS_T_DOUBLE_ARRAY = 19,
    JNITOOLS_T_OBJECT_ARRAY = 20
};

extern "C" {

// Throws a new instance of the named class (slash form) with a printf-style
// message of at most 1023 characters.
TAVORO_EXPORT void jnitoolsThrowByName(JNIEnv *env, const char *class_name, const char *format, ...) TAVORO_PRINTF(3, 4);

// The string's bytes in the platform's default charset, NUL-terminated, on
// the heap (release with free). NULL with the exception pending when the
// conversion fails; NULL without an exception for a null string.
TAVORO_EXPORT char *jnitoolsGetJavaString(JNIEnv *env, jstring string);

// Number of arguments of a method signature; 0 for an absent or invalid one.
TAVORO_EXPORT int jnitoolsGetArgNumber(JNIEnv *env, const char *signature, const char *method_name);

// Type code of the argument at a zero-based index; the index equal to the
// number of arguments gives the return type, a larger one 0.
TAVORO_EXPORT int jnitoolsGetJavaBasicType(JNIEnv *env, const char *signature, int index, const char *method_name);

// A new Java array of count elements filled from data (zeros for NULL data).
TAVORO_EXPORT jarray jnitoolsNativeArray2JavaArray(JNIEnv *env, int type_code, const void *data, int count,
                                                   const char *method_name, int arg_number);

// One Java array gathered from pointer_count native blocks of
// total_count / pointer_count elements each; NULL blocks contribute zeros.
TAVORO_EXPORT jarray jnitoolsNativePtrArray2JavaArray(JNIEnv *env, int type_code, void *const *pointers,
                                                      int pointer_count, int total_count, const char *method_name,
                                                      int arg_number);

// Copies a Java array of count elements back into native memory. Returns 1
// when it copied, 0 otherwise (NULL destination, or an exception thrown).
TAVORO_EXPORT int jnitoolsReleaseJavaArray2NativeArray(JNIEnv *env, jarray array, int type_code, void *dest, int count,
                                                       const char *method_name, int arg_number);

// The scatter counterpart of jnitoolsNativePtrArray2JavaArray; NULL blocks
// are skipped.
TAVORO_EXPORT int jnitoolsReleaseJavaArray2NativeArrayPtr(JNIEnv *env, jarray array, int type_code,
                                                          void *const *pointers, int pointer_count, int total_count,
                                                          const char *method_name, int arg_number);

// A zero-filled heap buffer for count elements of an array type code
// (booleans take 4 bytes each); NULL for other codes. Release with free.
TAVORO_EXPORT void *jnitoolsCreateNativeArray(int type_code, int count, const char *unused);

} // extern "C"

// A new Java array of an array type code (NULL for other codes, or with the
// VM's exception pending), and region copies between it and native memory.
// Inline: every callback of the tessellator makes and copies its arrays.
inline jarray jnitools_new_array(JNIEnv *env, int type_code, jsize n)
{
    switch (type_code) {
    case JNITOOLS_T_BOOLEAN_ARRAY: return env->NewBooleanArray(n);
    case JNITOOLS_T_BYTE_ARRAY: return env->NewByteArray(n);
    case JNITOOLS_T_CHAR_ARRAY: return env->NewCharArray(n);
    case JNITOOLS_T_SHORT_ARRAY: return env->NewShortArray(n);
    case JNITOOLS_T_INT_ARRAY: return env->NewIntArray(n);
    case JNITOOLS_T_LONG_ARRAY: return env->NewLongArray(n);
    case JNITOOLS_T_FLOAT_ARRAY: return env->NewFloatArray(n);
    case JNITOOLS_T_DOUBLE_ARRAY: return env->NewDoubleArray(n);
    default: return nullptr;
    }
}

inline void jnitools_set_region(JNIEnv *env, jarray a, int type_code, jsize start, jsize n, const void *data)
{
    switch (type_code) {
    case JNITOOLS_T_BOOLEAN_ARRAY:
        env->SetBooleanArrayRegion(static_cast<jbooleanArray>(a), start, n, static_cast<const jboolean *>(data));
        break;
    case JNITOOLS_T_BYTE_ARRAY:
        env->SetByteArrayRegion(static_cast<jbyteArray>(a), start, n, static_cast<const jbyte *>(data));
        break;
    case JNITOOLS_T_CHAR_ARRAY:
        env->SetCharArrayRegion(static_cast<jcharArray>(a), start, n, static_cast<const jchar *>(data));
        break;
    case JNITOOLS_T_SHORT_ARRAY:
        env->SetShortArrayRegion(static_cast<jshortArray>(a), start, n, static_cast<const jshort *>(data));
        break;
    case JNITOOLS_T_INT_ARRAY:
        env->SetIntArrayRegion(static_cast<jintArray>(a), start, n, static_cast<const jint *>(data));
        break;
    case JNITOOLS_T_LONG_ARRAY:
        env->SetLongArrayRegion(static_cast<jlongArray>(a), start, n, static_cast<const jlong *>(data));
        break;
    case JNITOOLS_T_FLOAT_ARRAY:
        env->SetFloatArrayRegion(static_cast<jfloatArray>(a), start, n, static_cast<const jfloat *>(data));
        break;
    case JNITOOLS_T_DOUBLE_ARRAY:
        env->SetDoubleArrayRegion(static_cast<jdoubleArray>(a), start, n, static_cast<const jdouble *>(data));
        break;
    }
}

inline void jnitools_get_region(JNIEnv *env, jarray a, int type_code, jsize start, jsize n, void *data)
{
    switch (type_code) {
    case JNITOOLS_T_BOOLEAN_ARRAY:
        env->GetBooleanArrayRegion(static_cast<jbooleanArray>(a), start, n, static_cast<jboolean *>(data));
        break;
    case JNITOOLS_T_BYTE_ARRAY:
        env->GetByteArrayRegion(static_cast<jbyteArray>(a), start, n, static_cast<jbyte *>(data));
        break;
    case JNITOOLS_T_CHAR_ARRAY:
        env->GetCharArrayRegion(static_cast<jcharArray>(a), start, n, static_cast<jchar *>(data));
        break;
    case JNITOOLS_T_SHORT_ARRAY:
        env->GetShortArrayRegion(static_cast<jshortArray>(a), start, n, static_cast<jshort *>(data));
        break;
    case JNITOOLS_T_INT_ARRAY:
        env->GetIntArrayRegion(static_cast<jintArray>(a), start, n, static_cast<jint *>(data));
        break;
    case JNITOOLS_T_LONG_ARRAY:
        env->GetLongArrayRegion(static_cast<jlongArray>(a), start, n, static_cast<jlong *>(data));
        break;
    case JNITOOLS_T_FLOAT_ARRAY:
        env->GetFloatArrayRegion(static_cast<jfloatArray>(a), start, n, static_cast<jfloat *>(data));
        break;
    case JNITOOLS_T_DOUBLE_ARRAY:
        env->GetDoubleArrayRegion(static_cast<jdoubleArray>(a), start, n, static_cast<jdouble *>(data));
        break;
    }
}
