// Exceptions: a trampoline that finds an exception pending on its entry's
// environment (thrown by an earlier callback of the same GLU call, or by a
// trampoline) returns at once, so the rest of that GLU call reaches no Java
// method; after a Java method has thrown, its arrays are not copied back and
// a combine output is not handed to GLU.
#include "glu/trampolines.h"

#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "glu/callbacks.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"
#include "glu/tess_memory.h"

namespace {

const size_t kUnknown = static_cast<size_t>(-1);

struct Call {
    JNIEnv *env;
    jobject obj;
    jmethodID mid;
    char *signature = nullptr;
    char *method = nullptr;
    int arg_number;
    int counts[5];
    Call() = default;
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    ~Call()
    {
        free(signature);
        free(method);
    }
};

// Steps common to every trampoline; false when the Java method is not to be
// called. The entry's fields are copied: the Java method may replace or
// remove the entry while it runs.
bool start(int which, int min_args, Call &c)
{
    CallbackEntry *e = FindCallbackEntry(which, GetCurrentGLContext());
    if (!e || !e->env)
        return false;
    c.env = e->env;
    if (c.env->ExceptionCheck())
        return false;
    jmethodID mid = nullptr;
    if (e->jobj && e->method && e->signature) {
        jclass cls = c.env->GetObjectClass(e->jobj);
        if (cls) {
            mid = c.env->GetMethodID(cls, e->method, e->signature);
            c.env->DeleteLocalRef(cls);
        }
        if (!mid)
            c.env->ExceptionClear();
    }
    if (!mid) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "could not find the java callback method: %s %s", e->method ? e->method : "(null)",
                            e->signature ? e->signature : "(null)");
        return false;
    }
    if (min_args > 0 && e->argNumber < min_args) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "too few arguments in registered callback function");
        return false;
    }
    c.method = strdup(e->method);
    c.signature = strdup(e->signature);
    if (!c.method || !c.signature) {
        jnitoolsThrowByName(c.env, "java/lang/OutOfMemoryError", "no memory for a callback");
        return false;
    }
    c.obj = e->jobj;
    c.mid = mid;
    c.arg_number = e->argNumber;
    memcpy(c.counts, e->arrayElements, sizeof c.counts);
    return true;
}

// One Java array argument over native memory. Memory of known size that is
// smaller than the registered count is read through a zero-padded copy and
// written back only up to its size.
struct Arg {
    int type = 0;
    void *native = nullptr;
    void *view = nullptr;
    bool padded = false;
    size_t capacity = kUnknown;
    int count = 0;
    int arg_no = 0;
    jarray array = nullptr;
};

size_t needed(int type, int count)
{
    return count > 0 ? static_cast<size_t>(count) * jni_element_width(type) : 0;
}

// A view of native memory that holds at least `need` bytes; false when out
// of memory.
bool make_view(void *native, size_t capacity, size_t need, void *&view, bool &padded)
{
    view = native;
    padded = false;
    if (!native || capacity == kUnknown || capacity >= need)
        return true;
    view = calloc(need, 1);
    if (!view)
        return false;
    memcpy(view, native, capacity);
    padded = true;
    return true;
}

void finish_view(void *native, size_t capacity, void *view, bool padded)
{
    if (padded) {
        memcpy(native, view, capacity);
        free(view);
    }
}

size_t capacity_of(const void *p)
{
    return tess_block_size(p);
}

bool build(Call &c, Arg &a, int arg_index, void *native, int count, size_t capacity)
{
    a.arg_no = arg_index + 1;
    a.type = jnitoolsGetJavaBasicType(c.env, c.signature, arg_index, c.method);
    a.native = native;
    a.count = count;
    a.capacity = capacity;
    if (c.env->ExceptionCheck())
        return false;
    if (!make_view(native, capacity, needed(a.type, count), a.view, a.padded)) {
        jnitoolsThrowByName(c.env, "java/lang/OutOfMemoryError", "%s(arg #%d): Out of memory", c.method, a.arg_no);
        return false;
    }
    a.array = jnitoolsNativeArray2JavaArray(c.env, a.type, a.view, count, c.method, a.arg_no);
    return a.array != nullptr;
}

void copy_back(Call &c, Arg &a)
{
    if (a.array && !c.env->ExceptionCheck())
        jnitoolsReleaseJavaArray2NativeArray(c.env, a.array, a.type, a.view, a.count, c.method, a.arg_no);
}

void drop(Call &c, Arg &a)
{
    if (a.padded) {
        finish_view(a.native, a.capacity, a.view, a.padded);
        a.padded = false;
    }
    if (a.array) {
        c.env->DeleteLocalRef(a.array);
        a.array = nullptr;
    }
}

// Kinds whose Java method takes an optional int, then arrays over native
// pointers (vertex and polygon data).
void forward(int which, int min_args, bool with_int, jint value, void *p0, int count0_slot, void *p1,
             int count1_slot)
{
    Call c;
    if (!start(which, min_args, c))
        return;
    int first = with_int ? 1 : 0;
    Arg a[2];
    int n = 0;
    bool ok = true;
    void *natives[2] = {p0, p1};
    int slots[2] = {count0_slot, count1_slot};
    for (int i = 0; i < 2 && ok && slots[i] >= 0; i++, n++)
        ok = build(c, a[i], first + i, natives[i], c.counts[slots[i]], capacity_of(natives[i]));
    if (ok) {
        if (with_int) {
            if (n == 0)
                c.env->CallVoidMethod(c.obj, c.mid, value);
            else if (n == 1)
                c.env->CallVoidMethod(c.obj, c.mid, value, a[0].array);
            else
                c.env->CallVoidMethod(c.obj, c.mid, value, a[0].array, a[1].array);
        } else {
            if (n == 0)
                c.env->CallVoidMethod(c.obj, c.mid);
            else if (n == 1)
                c.env->CallVoidMethod(c.obj, c.mid, a[0].array);
            else
                c.env->CallVoidMethod(c.obj, c.mid, a[0].array, a[1].array);
        }
        for (int i = 0; i < n; i++)
            copy_back(c, a[i]);
    }
    for (int i = 0; i < 2; i++)
        drop(c, a[i]);
}

void combine(bool with_data, GLdouble coords[3], void *vertex_data[4], GLfloat weight[4], void **out_data,
             void *polygon_data)
{
    const char *kind = with_data ? "GLU_TESS_COMBINE_DATA" : "GLU_TESS_COMBINE";
    Call c;
    if (!start(with_data ? GLU_TESS_COMBINE_DATA : GLU_TESS_COMBINE, with_data ? 5 : 4, c))
        return;
    if (c.counts[0] > 3) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "First Array of %s cannot exceed 3 elements !", kind);
        return;
    }
    if (c.counts[1] % 4 != 0) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "Secound Array of %s must be a multiple of 4 !", kind);
        return;
    }
    if (c.counts[2] > 4) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "Third Array of %s cannot exceed 4 elements !", kind);
        return;
    }
    Arg a[5];
    bool ok = build(c, a[0], 0, coords, c.counts[0], 3 * sizeof(GLdouble));

    // The vertex data of the four vertices, gathered into one array.
    int type2 = 0, per = c.counts[1] / 4;
    void *views[4] = {nullptr, nullptr, nullptr, nullptr};
    bool padded[4] = {false, false, false, false};
    size_t caps[4] = {kUnknown, kUnknown, kUnknown, kUnknown};
    jarray vertices = nullptr;
    if (ok) {
        type2 = jnitoolsGetJavaBasicType(c.env, c.signature, 1, c.method);
        ok = !c.env->ExceptionCheck();
        for (int i = 0; ok && i < 4; i++) {
            void *p = vertex_data ? vertex_data[i] : nullptr;
            caps[i] = capacity_of(p);
            ok = make_view(p, caps[i], needed(type2, per), views[i], padded[i]);
            if (!ok)
                jnitoolsThrowByName(c.env, "java/lang/OutOfMemoryError", "%s(arg #2): Out of memory", c.method);
        }
        if (ok) {
            vertices = jnitoolsNativePtrArray2JavaArray(c.env, type2, views, 4, c.counts[1], c.method, 2);
            ok = vertices != nullptr;
        }
    }
    if (ok)
        ok = build(c, a[2], 2, weight, c.counts[2], 4 * sizeof(GLfloat));
    void *out = nullptr;
    if (ok) {
        int type4 = jnitoolsGetJavaBasicType(c.env, c.signature, 3, c.method);
        ok = !c.env->ExceptionCheck();
        if (ok) {
            // Owned by the running tessellation: released when it ends.
            if (jni_element_width(type4) && c.counts[3] >= 0) {
                size_t bytes = type4 == JNITOOLS_T_BOOLEAN_ARRAY ? static_cast<size_t>(c.counts[3]) * 4
                                                                 : needed(type4, c.counts[3]);
                out = tess_keep_output(bytes);
                if (!out)
                    jnitoolsThrowByName(c.env, "java/lang/OutOfMemoryError", "%s(arg #4): Out of memory",
                                        c.method);
            }
            ok = build(c, a[3], 3, out, c.counts[3], kUnknown) && out;
        }
    }
    if (ok && with_data)
        ok = build(c, a[4], 4, polygon_data, c.counts[4], capacity_of(polygon_data));
    if (ok) {
        if (with_data)
            c.env->CallVoidMethod(c.obj, c.mid, a[0].array, vertices, a[2].array, a[3].array, a[4].array);
        else
            c.env->CallVoidMethod(c.obj, c.mid, a[0].array, vertices, a[2].array, a[3].array);
        if (!c.env->ExceptionCheck()) {
            copy_back(c, a[0]);
            if (vertex_data && !c.env->ExceptionCheck())
                jnitoolsReleaseJavaArray2NativeArrayPtr(c.env, vertices, type2, views, 4, c.counts[1], c.method, 2);
            copy_back(c, a[2]);
            copy_back(c, a[3]);
            if (!c.env->ExceptionCheck())
                *out_data = out;
            if (with_data)
                copy_back(c, a[4]);
        }
    }
    for (int i = 0; i < 4; i++)
        if (padded[i])
            finish_view(vertex_data[i], caps[i], views[i], true);
    if (vertices)
        c.env->DeleteLocalRef(vertices);
    for (int i = 0; i < 5; i++)
        drop(c, a[i]);
}

}  // namespace

extern "C" {

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN(GLenum type)
{
    forward(GLU_TESS_BEGIN, 0, true, static_cast<jint>(type), nullptr, -1, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX(void *vertex_data)
{
    forward(GLU_TESS_VERTEX, 1, false, 0, vertex_data, 0, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END(void)
{
    forward(GLU_TESS_END, 0, false, 0, nullptr, -1, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_ERROR(GLenum error)
{
    forward(GLU_ERROR, 0, true, static_cast<jint>(error), nullptr, -1, nullptr, -1);
}

// The tessellator's error kind has the same value: one function.
#if defined(TAVORO_STDCALL_NAMES)
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR(GLenum error) __attribute__((alias("cbf_GLU_ERROR@4")));
#else
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR(GLenum error) __attribute__((alias("cbf_GLU_ERROR")));
#endif

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG(GLboolean flag)
{
    forward(GLU_TESS_EDGE_FLAG, 0, true, static_cast<jint>(flag), nullptr, -1, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE(GLdouble coords[3], void *vertex_data[4], GLfloat weight[4],
                                                   void **out_data)
{
    combine(false, coords, vertex_data, weight, out_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN_DATA(GLenum type, void *polygon_data)
{
    forward(GLU_TESS_BEGIN_DATA, 2, true, static_cast<jint>(type), polygon_data, 0, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX_DATA(void *vertex_data, void *polygon_data)
{
    forward(GLU_TESS_VERTEX_DATA, 2, false, 0, vertex_data, 0, polygon_data, 1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END_DATA(void *polygon_data)
{
    forward(GLU_TESS_END_DATA, 1, false, 0, polygon_data, 0, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR_DATA(GLenum error, void *polygon_data)
{
    forward(GLU_TESS_ERROR_DATA, 2, true, static_cast<jint>(error), polygon_data, 0, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG_DATA(GLboolean flag, void *polygon_data)
{
    forward(GLU_TESS_EDGE_FLAG_DATA, 2, true, static_cast<jint>(flag), polygon_data, 0, nullptr, -1);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE_DATA(GLdouble coords[3], void *vertex_data[4],
                                                        GLfloat weight[4], void **out_data, void *polygon_data)
{
    combine(true, coords, vertex_data, weight, out_data, polygon_data);
}

}  // extern "C"
