// The single-value forms of GL46 (glGetInteger, glGetShaderi...): GL writes
// into a native local, and a pname whose answer is more than one value is
// refused with an IllegalArgumentException naming the array form.
#pragma once

#include <jni.h>
#include <stdint.h>
#include <string.h>

#include "gl/array_checks.h"
#include "jni/args/java_calls.h"
#include "platform/gltypes.h"

// Throws "glGetInteger: pname 0x0BA2 answers 4 values: use glGetIntegerv"
// (without a selector: "glGetUniformf: GL answers 4 values: use glGetUniformfv").
void refuse_many_values(JNIEnv *env, const char *method, const char *array_form, const char *selector, jint value,
                        int64_t count);

// Whether GL writes the value where the form has room for it: false, with an
// IllegalStateException pending, while a buffer object is bound to
// `binding` (GL takes the pointer as an offset into it then).  A context
// without the binding raises an error for the query, which is taken back.
bool single_value_unbound(JNIEnv *env, GLenum binding, const char *binding_name, const char *method,
                          const char *array_form);

// The one value of a query.  `count` is what GL writes: 0 or 1 go to a
// local, more is refused before GL is called, -1 (unknown) gets `Room`
// marked elements, and the call is refused after GL wrote more than one.
// `call` makes the GL call with the room it is given.
template <typename T, int64_t Room, typename Call>
T single_value(JNIEnv *env, int64_t count, Call call, const char *method, const char *array_form,
               const char *selector, jint selector_value)
{
    if (count > 1) {
        refuse_many_values(env, method, array_form, selector, selector_value, count);
        return T();
    }
    if (count >= 0) {
        T value = T();
        call(&value);
        return value;
    }
    T values[Room];
    values[0] = T();
    memset(static_cast<void *>(values + 1), 0xA5, sizeof values - sizeof(T));
    static_assert(Room > 1, "room for more than one value");
    call(values);
    if (arg_java_threw(env))
        return values[0];
    const T mark = untouched<T>();
    int64_t written = Room;
    while (written > 1 && memcmp(&values[written - 1], &mark, sizeof(T)) == 0)
        written--;
    if (written > 1) {
        refuse_many_values(env, method, array_form, selector, selector_value, written);
        return T();
    }
    return values[0];
}
