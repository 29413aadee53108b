/*
 * Carries exceptions, strings and primitive arrays between native code and Java, and reads type
 * codes out of method signatures. Arrays going to Java are created and filled by region copies,
 * with scattered blocks first gathered in a staging buffer; arrays coming back are pinned briefly
 * and copied out with memcpy. Both directions check type codes and counts first and report bad
 * ones as Java exceptions, so a caller has to look for a pending exception after a null or 0
 * result. The one piece of shared state is the cached ID of String.getBytes, which the string
 * conversion needs.
 */
#include "jni/jnitools.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "jni/jni_arrays.h"

namespace {

// Natives on several threads look it up at once: each finds the same ID.
std::atomic<jmethodID> get_bytes;

bool init(JNIEnv *env)
{
    // A method ID stays valid while its class is loaded, and java.lang.String is never unloaded,
    // so the ID can be cached without a global reference to the class.
    if (get_bytes.load(std::memory_order_acquire))
        return true;
    // No JNI calls while an exception is pending; the next call retries.
    if (env->ExceptionCheck())
        return false;
    jclass string = env->FindClass("java/lang/String");
    if (!string)
        return false;
    jmethodID m = env->GetMethodID(string, "getBytes", "()[B");
    env->DeleteLocalRef(string);
    if (!m)
        return false;
    get_bytes.store(m, std::memory_order_release);
    return true;
}

// Keeps a null method name from reaching a %s conversion, where it would be undefined behaviour.
const char *text(const char *s)
{
    return s ? s : "(null)";
}

bool is_array_code(int code)
{
    // Relies on the eight primitive array codes being contiguous, 12 to 19. Object arrays, code
    // 20, fall outside and are refused, since they have no fixed element width to copy by.
    return code >= JNITOOLS_T_BOOLEAN_ARRAY && code <= JNITOOLS_T_DOUBLE_ARRAY;
}

void throw_not_array(JNIEnv *env, const char *method_name, int arg_number)
{
    jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s(arg #%d): Type is not an array",
                        text(method_name), arg_number);
}

// The default stands for 'D': scan calls this only for the eight primitive letters.
int base_code(char c)
{
    switch (c) {
    case 'Z': return JNITOOLS_T_BOOLEAN;
    case 'B': return JNITOOLS_T_BYTE;
    case 'C': return JNITOOLS_T_CHAR;
    case 'S': return JNITOOLS_T_SHORT;
    case 'I': return JNITOOLS_T_INT;
    case 'J': return JNITOOLS_T_LONG;
    case 'F': return JNITOOLS_T_FLOAT;
    default: return JNITOOLS_T_DOUBLE;
    }
}

// The signature walk. With have_index false the walk stops at the return
// type and *count receives the number of arguments.
int scan(JNIEnv *env, const char *sig, bool have_index, int index, const char *method_name, int *count)
{
    *count = 0;
    if (!sig)
        return JNITOOLS_T_NONE;
    // p is the position of the current type, d the number of open brackets before it, and k the
    // code of the last type read. For "(I[F)V" the walk sees code 6 at position 0, 18 at position
    // 1 and, once closed, 1 at position 2, so the argument count is 2.
    int p = 0, d = 0, k = JNITOOLS_T_NONE;
    bool closed = false;
    // One-based argument number for the messages; 0 when the walk only counts.
    int arg_no = have_index ? index + 1 : 0;
    for (const char *c = sig; *c; c++) {
        switch (*c) {
        // Parentheses and brackets use continue, which skips the position step at the end of the
        // loop; only whole types take a position.
        case '(': continue;
        case ')': closed = true; continue;
        case '[': d++; continue;
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
        case 'I':
        case 'J':
        case 'F':
        case 'D':
            // Each array code is its element code plus 10: 'F' is 8 and "[F" is 18. Further
            // dimensions add nothing, so "[[F" gives 18 as well.
            k = base_code(*c) + (d > 0 ? 10 : 0);
            d = 0;
            break;
        case 'L': {
            const char *semi = strchr(c, ';');
            if (!semi) {
                jnitoolsThrowByName(env, "java/lang/IllegalArgumentException",
                                    "%s(arg #%d): invalid signature (inv. object) at %d <%s>\n", text(method_name),
                                    arg_no, static_cast<int>(c - sig), sig);
                return JNITOOLS_T_NONE;
            }
            k = d > 0 ? JNITOOLS_T_OBJECT_ARRAY : JNITOOLS_T_OBJECT;
            d = 0;
            // Leaves c on the semicolon; the loop's own step then moves to the next type, so the
            // letters of the class name are not read as types.
            c = semi;
            break;
        }
        case 'V':
            if (d > 0) {
                jnitoolsThrowByName(env, "java/lang/IllegalArgumentException",
                                    "%s(arg #%d): invalid signature (void array) at %d <%s>\n", text(method_name), arg_no,
                                    static_cast<int>(c - sig), sig);
                return JNITOOLS_T_NONE;
            }
            k = JNITOOLS_T_VOID;
            break;
        default:
            // Not a type letter: keeps the current code but takes a position.
            break;
        }
        // An index equal to the argument count lands on the return type, because positions run on
        // past the closing parenthesis. When counting, the first type after the parenthesis ends
        // the walk, and its position is the count.
        if ((have_index && p == index) || (!have_index && closed)) {
            *count = p;
            return k;
        }
        p++;
    }
    // The signature ended before the wanted position, or before a return type; the count stays 0.
    return JNITOOLS_T_NONE;
}

} // namespace

extern "C" {

TAVORO_EXPORT void jnitoolsThrowByName(JNIEnv *env, const char *class_name, const char *format, ...)
{
    char message[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    // If the class is not found, FindClass leaves its own exception pending, so the caller still
    // sees a failure, though of another class.
    jclass c = env->FindClass(class_name);
    if (c) {
        env->ThrowNew(c, message);
        env->DeleteLocalRef(c);
    }
}

TAVORO_EXPORT char *jnitoolsGetJavaString(JNIEnv *env, jstring string)
{
    if (!init(env) || !string)
        return nullptr;
    jmethodID m = get_bytes.load(std::memory_order_acquire);
    jbyteArray bytes = static_cast<jbyteArray>(env->CallObjectMethod(string, m));
    // ExceptionOccurred only hands out a local reference. Deleting that does not clear the
    // exception, which stays pending for the caller.
    jthrowable failure = env->ExceptionOccurred();
    if (failure) {
        env->DeleteLocalRef(failure);
        if (bytes)
            env->DeleteLocalRef(bytes);
        return nullptr;
    }
    jsize n = env->GetArrayLength(bytes);
    // One byte more than the array holds, for the terminator; an empty string therefore still
    // gives a buffer that must be freed.
    char *s = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    if (!s) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for a string of %d bytes",
                            static_cast<int>(n));
        env->DeleteLocalRef(bytes);
        return nullptr;
    }
    env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte *>(s));
    s[n] = '\0';
    env->DeleteLocalRef(bytes);
    return s;
}

TAVORO_EXPORT int jnitoolsGetArgNumber(JNIEnv *env, const char *signature, const char *method_name)
{
    init(env);
    int count;
    scan(env, signature, false, 0, method_name, &count);
    return count;
}

TAVORO_EXPORT int jnitoolsGetJavaBasicType(JNIEnv *env, const char *signature, int index, const char *method_name)
{
    init(env);
    int count;
    if (index < 0)
        return JNITOOLS_T_NONE;
    return scan(env, signature, true, index, method_name, &count);
}

TAVORO_EXPORT jarray jnitoolsNativeArray2JavaArray(JNIEnv *env, int type_code, const void *data, int count,
                                                   const char *method_name, int arg_number)
{
    init(env);
    if (!is_array_code(type_code)) {
        throw_not_array(env, method_name, arg_number);
        return nullptr;
    }
    if (count < 0) {
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s(arg #%d): negative element count %d",
                            text(method_name), arg_number, count);
        return nullptr;
    }
    jarray a = jnitools_new_array(env, type_code, count);
    if (a && data)
        jnitools_set_region(env, a, type_code, 0, count, data);
    return a;
}

TAVORO_EXPORT jarray jnitoolsNativePtrArray2JavaArray(JNIEnv *env, int type_code, void *const *pointers,
                                                      int pointer_count, int total_count, const char *method_name,
                                                      int arg_number)
{
    init(env);
    if (!is_array_code(type_code)) {
        throw_not_array(env, method_name, arg_number);
        return nullptr;
    }
    // Refusing zero pointers here also protects the division that gives the block size.
    if (pointer_count <= 0 || total_count < 0) {
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException",
                            "%s(arg #%d): invalid counts (%d pointers, %d elements)", text(method_name), arg_number,
                            pointer_count, total_count);
        return nullptr;
    }
    size_t width = jni_element_width(type_code);
    // The division rounds down: 5 doubles over 2 pointers make blocks of 2 elements, 16 bytes, and
    // the fifth element stays zero.
    size_t block = static_cast<size_t>(total_count / pointer_count) * width;
    // Sized for the whole Java array: a total that is no multiple of the
    // pointer count leaves its tail zero.
    unsigned char *staging = static_cast<unsigned char *>(calloc(static_cast<size_t>(total_count) + 1, width));
    if (!staging) {
        jnitoolsThrowByName(env, "java/lang/Exception", "%s(arg #%d): Out of memory", text(method_name), arg_number);
        return nullptr;
    }
    if (pointers)
        for (int i = 0; i < pointer_count; i++)
            if (pointers[i])
                memcpy(staging + static_cast<size_t>(i) * block, pointers[i], block);
    // The array holds its own copy of the elements, so the staging buffer can be freed whether or
    // not this succeeded.
    jarray a = jnitoolsNativeArray2JavaArray(env, type_code, staging, total_count, method_name, arg_number);
    free(staging);
    return a;
}

namespace {

// Checks shared by both copy-back functions; true when the copy may go on.
bool may_copy_back(JNIEnv *env, jarray array, int type_code, bool have_dest, int count, const char *method_name,
                   int arg_number)
{
    // A missing array or destination ends the copy quietly, with no exception; a wrong length or
    // type code throws.
    if (!array)
        return false;
    jsize length = env->GetArrayLength(array);
    if (!have_dest)
        return false;
    if (length != count) {
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException",
                            "%s(arg #%d): Array-Length differs of Java-Callback input(%d) vs output(%d)",
                            text(method_name), arg_number, count, static_cast<int>(length));
        return false;
    }
    // Checked before pinning: no JNI call may follow the throw.
    if (!is_array_code(type_code)) {
        throw_not_array(env, method_name, arg_number);
        return false;
    }
    return true;
}

} // namespace

TAVORO_EXPORT int jnitoolsReleaseJavaArray2NativeArray(JNIEnv *env, jarray array, int type_code, void *dest, int count,
                                                       const char *method_name, int arg_number)
{
    init(env);
    if (!may_copy_back(env, array, type_code, dest != nullptr, count, method_name, arg_number))
        return 0;
    // Until the release no other JNI call may be made and the thread must not block, so only the
    // memcpy stands between the two.
    void *p = env->GetPrimitiveArrayCritical(array, nullptr);
    if (!p)
        return 0;
    memcpy(dest, p, static_cast<size_t>(count) * jni_element_width(type_code));
    // JNI_ABORT because the array was only read: if the VM handed out a copy, it is dropped
    // without being written back.
    env->ReleasePrimitiveArrayCritical(array, p, JNI_ABORT);
    return 1;
}

TAVORO_EXPORT int jnitoolsReleaseJavaArray2NativeArrayPtr(JNIEnv *env, jarray array, int type_code,
                                                          void *const *pointers, int pointer_count, int total_count,
                                                          const char *method_name, int arg_number)
{
    init(env);
    if (!may_copy_back(env, array, type_code, pointers != nullptr, total_count, method_name, arg_number))
        return 0;
    if (pointer_count <= 0)
        return 0;
    // Comes after the pointer count test, which keeps the divisor positive. Elements beyond the
    // last whole block are not copied.
    size_t block = static_cast<size_t>(total_count / pointer_count) * jni_element_width(type_code);
    const unsigned char *p = static_cast<const unsigned char *>(env->GetPrimitiveArrayCritical(array, nullptr));
    if (!p)
        return 0;
    for (int i = 0; i < pointer_count; i++)
        if (pointers[i])
            memcpy(pointers[i], p + static_cast<size_t>(i) * block, block);
    env->ReleasePrimitiveArrayCritical(array, const_cast<unsigned char *>(p), JNI_ABORT);
    return 1;
}

TAVORO_EXPORT void *jnitoolsCreateNativeArray(int type_code, int count, const char *)
{
    if (!is_array_code(type_code) || count < 0)
        return nullptr;
    // Three booleans take 12 bytes, three shorts 6.
    size_t width = type_code == JNITOOLS_T_BOOLEAN_ARRAY ? 4 : jni_element_width(type_code);
    // At least one byte, so that a zero count still yields a distinct buffer.
    return calloc(count > 0 ? static_cast<size_t>(count) : 1, width);
}

} // extern "C"
