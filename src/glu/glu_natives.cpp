// The GLU natives of GLUFuncZekJNI (GLUFuncZekJNInf in the plain build).
//
// Memory GLU keeps: gluTessVertex and gluTessBeginPolygon hand GLU native
// copies of their arrays, owned by the tessellator until its tessellation
// has ended (gluTessEndPolygon, gluEndPolygon, a new polygon, gluDeleteTess).
// The callbacks read and write these copies; the Java arrays given to the
// two natives do not see the callbacks' writes.
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "glu/callbacks.h"
#include "glu/glu_pins.h"
#include "jni/jnitools.h"
#include "glu/tess_memory.h"
#include "glu/trampolines.h"
#include "loader/generated/dispatch.h"

#define GLU_STR2(x) #x
// Two steps, because the operand of # is not macro-expanded: GLU_STR(GLU_NAME(x)) first becomes
// the finished symbol and only then the quoted text that the alias attribute further down needs.
#define GLU_STR(x) GLU_STR2(x)
#ifdef TAVORO_PLAIN_BUILD
#  define GLU_NAME_(name) Java_tavoro_GLUFuncZekJNInf_##name
#else
#  define GLU_NAME_(name) Java_tavoro_GLUFuncZekJNI_##name
#endif
// The extra level expands the argument before ## pastes it. GLU_NAME(N_gluTessVertex(B)) thus ends
// in gluTessVertex__J_3D_3B; pasted directly, the name of the N_ macro would end up in the symbol.
#define GLU_NAME(name) GLU_NAME_(name)
// C linkage keeps the symbol exactly as the VM builds it from the class and method name, free of
// C++ mangling.
#define GLU_NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL GLU_NAME(name)

namespace {

template <typename T>
T *handle(jlong h)
{
    return reinterpret_cast<T *>(static_cast<intptr_t>(h));
}

jlong to_handle(const void *p)
{
    return static_cast<jlong>(reinterpret_cast<intptr_t>(p));
}

// A null from GLU, or from a caller whose entry point is missing, gives the fixed text, so
// NewStringUTF is not handed a null pointer.
jstring glu_string(JNIEnv *env, const GLubyte *s)
{
    return env->NewStringUTF(s ? reinterpret_cast<const char *>(s) : "GLU-String not avaiable !");
}

// Keeps the first Java exception of a sequence of JNI steps aside, so that
// the later steps run with none pending, and raises it again at the end.
struct PendingException {
    JNIEnv *env;
    // Null until a step has thrown; after that a local reference which the destructor deletes.
    jthrowable first = nullptr;
    explicit PendingException(JNIEnv *e) : env(e) {}
    // To be called after each step that can throw. JNI allows only a few functions while an
    // exception is pending, so the next step must start with none.
    void take()
    {
        if (!env->ExceptionCheck())
            return;
        // A later exception is dropped: when the conversion of both strings fails, Java sees the
        // failure of the first.
        if (first) {
            env->ExceptionClear();
            return;
        }
        // ExceptionOccurred returns a local reference, which stays valid after ExceptionClear. The
        // other order would find nothing left to fetch.
        first = env->ExceptionOccurred();
        env->ExceptionClear();
    }
    ~PendingException()
    {
        // Picks up what the last step threw, which no explicit take() has seen yet.
        take();
        if (first) {
            // Throw makes the VM hold the exception itself, so the local reference can go
            // afterwards.
            env->Throw(first);
            env->DeleteLocalRef(first);
        }
    }
};

// Enters a Java method in the callback registry under the kind and the context current on this
// thread. A registration already there for that pair is replaced, whichever object made it: a
// second tessellator that registers GLU_TESS_VERTEX in the same context takes the entry over, and
// deleting the first one then leaves it alone.
void do_register(JNIEnv *env, jobject target, jstring methodName, jstring signature, const jint counts[5],
                 const void *obj, int which)
{
    // Its destructor runs after the two frees at the end, so a kept exception is raised as the
    // last act. A failed string conversion does not stop the registration: the later steps still
    // run, with no exception pending.
    PendingException pending(env);
    char *method = jnitoolsGetJavaString(env, methodName);
    pending.take();
    char *sig = jnitoolsGetJavaString(env, signature);
    pending.take();
    // The object's address goes in as a plain integer, the tag by which RemoveCallbackNodes finds
    // the entry again when the object is deleted.
    AddCallbackNode(env, target, method, sig, counts[0], counts[1], counts[2], counts[3], counts[4],
                    reinterpret_cast<intptr_t>(obj), which, GetCurrentGLContext());
    // AddCallbackNode keeps duplicates of its own, so both strings end here.
    free(method);
    free(sig);
}

// Leaves IllegalArgumentException pending, so a caller has to return to Java without further JNI
// work.
void wrong_kind(JNIEnv *env)
{
    jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "Wrong Callback-Function type (\"which\") !");
}

// Maps a callback kind to the C function that GLU will call. GLU casts the pointer back to the
// signature belonging to the kind, so a case paired with the wrong function would be called with
// the wrong arguments. The result is null for a kind outside the twelve, which gluTessCallback
// turns into an exception.
_GLUfuncptr tess_trampoline(jint which)
{
    switch (which) {
    case GLU_TESS_BEGIN: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_BEGIN);
    case GLU_TESS_VERTEX: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_VERTEX);
    case GLU_TESS_END: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_END);
    // GLU_TESS_ERROR and GLU_ERROR are the same number, 100103. Tessellators therefore share the
    // error trampoline of quadrics and NURBS renderers, and within one context all three share a
    // single registry entry.
    case GLU_TESS_ERROR: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_ERROR);
    case GLU_TESS_EDGE_FLAG: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_EDGE_FLAG);
    case GLU_TESS_COMBINE: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_COMBINE);
    // The _DATA kinds receive one more argument, the polygon data pointer given to
    // gluTessBeginPolygon, so they need trampolines with signatures of their own.
    case GLU_TESS_BEGIN_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_BEGIN_DATA);
    case GLU_TESS_VERTEX_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_VERTEX_DATA);
    case GLU_TESS_END_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_END_DATA);
    case GLU_TESS_ERROR_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_ERROR_DATA);
    case GLU_TESS_EDGE_FLAG_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_EDGE_FLAG_DATA);
    case GLU_TESS_COMBINE_DATA: return reinterpret_cast<_GLUfuncptr>(cbf_GLU_TESS_COMBINE_DATA);
    default: return nullptr;
    }
}

// Element widths of the seven overloads, in the order B S I F D Z J; the
// plain build's shared function asks the array (-1).
constexpr int kWidths[7] = {1, 2, 4, 4, 8, 1, 8};

// Bytes per element of a data array, needed to turn its length into the size of a copy. Overload 3
// gives 4 from the table; -1 asks the array, since the shared function cannot tell from its own
// name which element type it was given. The callers use 0 for a null array and do not ask here.
size_t width_of(JNIEnv *env, jarray a, int overload)
{
    return overload >= 0 ? static_cast<size_t>(kWidths[overload]) : glu_array_width(env, a);
}

}  // namespace

// ---- identification and strings ---------------------------------------------

GLU_NATIVE(jstring, gluErrorString)(JNIEnv *env, jobject, jint errorCode)
{
    // The natives that call GLU copy the entry point to a local first, then test and call that
    // copy. The pointer may be null; the native then does nothing, or returns 0, false or, as
    // here, the substitute text.
    auto f = disp__gluErrorString;
    return glu_string(env, f ? f(static_cast<GLenum>(errorCode)) : nullptr);
}

GLU_NATIVE(jstring, gluGetString)(JNIEnv *env, jobject, jint name)
{
    auto f = disp__gluGetString;
    return glu_string(env, f ? f(static_cast<GLenum>(name)) : nullptr);
}

GLU_NATIVE(jstring, getNativeVendor)(JNIEnv *env, jobject)
{
    return env->NewStringUTF("Tavoro GLU binding (native part)");
}

GLU_NATIVE(jstring, getNativeVersion)(JNIEnv *env, jobject)
{
    return env->NewStringUTF("2.8.1.0");
}

// ---- GLU objects ------------------------------------------------------------

GLU_NATIVE(jlong, gluNewQuadric)(JNIEnv *, jobject)
{
    auto f = disp__gluNewQuadric;
    // Java keeps the object's address as a long. 0 means that there is no object, either because
    // the entry point is missing or because GLU returned null.
    return f ? to_handle(f()) : 0;
}

GLU_NATIVE(jlong, gluNewNurbsRenderer)(JNIEnv *, jobject)
{
    auto f = disp__gluNewNurbsRenderer;
    return f ? to_handle(f()) : 0;
}

GLU_NATIVE(jlong, gluNewTess)(JNIEnv *, jobject)
{
    auto f = disp__gluNewTess;
    return f ? to_handle(f()) : 0;
}

GLU_NATIVE(void, gluDeleteQuadric)(JNIEnv *, jobject, jlong obj)
{
    auto f = disp__gluDeleteQuadric;
    GLUquadric *q = handle<GLUquadric>(obj);
    // A handle of 0 ends here, so it neither reaches GLU nor makes the registry drop entries filed
    // under address 0.
    if (!f || !q)
        return;
    f(q);
    // The search goes by address. An entry left behind would keep its Java target alive through
    // the global reference, and it would be taken for the property of a later object created at
    // the same address.
    RemoveCallbackNodes(reinterpret_cast<intptr_t>(q));
}

GLU_NATIVE(void, gluDeleteNurbsRenderer)(JNIEnv *, jobject, jlong obj)
{
    auto f = disp__gluDeleteNurbsRenderer;
    GLUnurbs *n = handle<GLUnurbs>(obj);
    if (!f || !n)
        return;
    f(n);
    RemoveCallbackNodes(reinterpret_cast<intptr_t>(n));
}

GLU_NATIVE(void, gluDeleteTess)(JNIEnv *, jobject, jlong obj)
{
    auto f = disp__gluDeleteTess;
    GLUtesselator *t = handle<GLUtesselator>(obj);
    if (!f || !t)
        return;
    {
        // Deleting a tessellator in the middle of a polygon makes GLU report the missing end
        // calls. Callbacks can therefore run here, and they still need the vertex copies and the
        // registrations, which go only afterwards.
        TessCall call(t);
        f(t);
    }
    // With the tessellator gone, GLU holds no more pointers into the copies.
    tess_end(t);
    RemoveCallbackNodes(reinterpret_cast<intptr_t>(t));
}

// ---- callback registration --------------------------------------------------

GLU_NATIVE(void, gluQuadricCallback)(JNIEnv *env, jobject, jlong qobj, jint which, jobject target,
                                     jstring methodName, jstring signature)
{
    auto f = disp__gluQuadricCallback;
    if (!f)
        return;
    // The error kind is the only one accepted for a quadric. Another value is refused before GLU
    // or the registry has been changed.
    if (which != GLU_ERROR) {
        wrong_kind(env);
        return;
    }
    GLUquadric *q = handle<GLUquadric>(qobj);
    // GLU is given the same C function for every quadric. The Java method behind it is looked up
    // in the registry at the time of the callback, so two registrations differ in their registry
    // entry alone.
    f(q, GLU_ERROR, reinterpret_cast<_GLUfuncptr>(cbf_GLU_ERROR));
    // The counts are array lengths for callbacks that pass arrays; an error callback carries only
    // an error code.
    const jint zeros[5] = {0, 0, 0, 0, 0};
    do_register(env, target, methodName, signature, zeros, q, which);
}

GLU_NATIVE(void, gluNurbsCallback)(JNIEnv *env, jobject, jlong nobj, jint which, jobject target,
                                   jstring methodName, jstring signature)
{
    auto f = disp__gluNurbsCallback;
    if (!f)
        return;
    // The same rule as for quadrics: of the NURBS callback kinds only the error kind is connected
    // to a trampoline here.
    if (which != GLU_ERROR) {
        wrong_kind(env);
        return;
    }
    GLUnurbs *n = handle<GLUnurbs>(nobj);
    f(n, GLU_ERROR, reinterpret_cast<_GLUfuncptr>(cbf_GLU_ERROR));
    const jint zeros[5] = {0, 0, 0, 0, 0};
    do_register(env, target, methodName, signature, zeros, n, which);
}

GLU_NATIVE(void, gluTessCallback)(JNIEnv *env, jobject, jlong tobj, jint which, jobject target,
                                  jstring methodName, jstring signature, jint count1, jint count2, jint count3,
                                  jint count4, jint count5)
{
    auto f = disp__gluTessCallback;
    if (!f)
        return;
    // Settled before the tessellator is touched, so an unknown kind ends in the exception with the
    // callbacks set earlier still in place.
    _GLUfuncptr cb = tess_trampoline(which);
    if (!cb) {
        wrong_kind(env);
        return;
    }
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    {
        // The block ends TessCall together with the GLU call. do_register works on Java strings
        // and can leave an exception pending, so it runs outside.
        TessCall call(t);
        f(t, static_cast<GLenum>(which), cb);
    }
    // The order has to stay: AddCallbackNode copies the five values one to one into the counts of
    // the callback target, where a trampoline finds them by position.
    const jint counts[5] = {count1, count2, count3, count4, count5};
    do_register(env, target, methodName, signature, counts, t, which);
}

// ---- plain forwarding -------------------------------------------------------

#define GLU_FORWARD(name, PARAMS, ARGS)                          \
    GLU_NATIVE(void, name) PARAMS                                 \
    {                                                             \
        auto f = disp__##name;                                    \
        if (f)                                                    \
            f ARGS;                                               \
    }

// Tessellator calls can raise error callbacks (and combine callbacks).
#define GLU_FORWARD_TESS(name, PARAMS, ARGS)                      \
    GLU_NATIVE(void, name) PARAMS                                 \
    {                                                             \
        auto f = disp__##name;                                    \
        if (!f)                                                   \
            return;                                               \
        GLUtesselator *t = handle<GLUtesselator>(tobj);           \
        TessCall call(t);                                         \
        f ARGS;                                                   \
    }

// Each use makes one native. The name selects both the exported symbol and the disp__ pointer,
// PARAMS is the parameter list and ARGS the converted call; their parentheses keep the commas from
// splitting the macro arguments. In the GLU_FORWARD_TESS uses, t is the local that the macro
// declares from tobj, so that parameter must keep its name. With a missing entry point the native
// does nothing.
GLU_FORWARD(gluBeginCurve, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluEndCurve, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluBeginSurface, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluEndSurface, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluBeginTrim, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluEndTrim, (JNIEnv *, jobject, jlong nobj), (handle<GLUnurbs>(nobj)))
GLU_FORWARD(gluNurbsProperty, (JNIEnv *, jobject, jlong nobj, jint property, jfloat value),
            (handle<GLUnurbs>(nobj), static_cast<GLenum>(property), value))
GLU_FORWARD_TESS(gluTessBeginContour, (JNIEnv *, jobject, jlong tobj), (t))
GLU_FORWARD_TESS(gluTessEndContour, (JNIEnv *, jobject, jlong tobj), (t))
GLU_FORWARD_TESS(gluNextContour, (JNIEnv *, jobject, jlong tobj, jint type), (t, static_cast<GLenum>(type)))
GLU_FORWARD_TESS(gluTessNormal, (JNIEnv *, jobject, jlong tobj, jdouble x, jdouble y, jdouble z), (t, x, y, z))
GLU_FORWARD_TESS(gluTessProperty, (JNIEnv *, jobject, jlong tobj, jint which, jdouble value),
                 (t, static_cast<GLenum>(which), value))
GLU_FORWARD(gluQuadricDrawStyle, (JNIEnv *, jobject, jlong qobj, jint value),
            (handle<GLUquadric>(qobj), static_cast<GLenum>(value)))
GLU_FORWARD(gluQuadricNormals, (JNIEnv *, jobject, jlong qobj, jint value),
            (handle<GLUquadric>(qobj), static_cast<GLenum>(value)))
GLU_FORWARD(gluQuadricOrientation, (JNIEnv *, jobject, jlong qobj, jint value),
            (handle<GLUquadric>(qobj), static_cast<GLenum>(value)))
GLU_FORWARD(gluQuadricTexture, (JNIEnv *, jobject, jlong qobj, jboolean texture),
            (handle<GLUquadric>(qobj), static_cast<GLboolean>(texture)))
GLU_FORWARD(gluCylinder,
            (JNIEnv *, jobject, jlong qobj, jdouble base, jdouble top, jdouble height, jint slices, jint stacks),
            (handle<GLUquadric>(qobj), base, top, height, slices, stacks))
GLU_FORWARD(gluDisk, (JNIEnv *, jobject, jlong qobj, jdouble inner, jdouble outer, jint slices, jint loops),
            (handle<GLUquadric>(qobj), inner, outer, slices, loops))
GLU_FORWARD(gluPartialDisk,
            (JNIEnv *, jobject, jlong qobj, jdouble inner, jdouble outer, jint slices, jint loops, jdouble start,
             jdouble sweep),
            (handle<GLUquadric>(qobj), inner, outer, slices, loops, start, sweep))
GLU_FORWARD(gluSphere, (JNIEnv *, jobject, jlong qobj, jdouble radius, jint slices, jint stacks),
            (handle<GLUquadric>(qobj), radius, slices, stacks))
GLU_FORWARD(gluLookAt,
            (JNIEnv *, jobject, jdouble eyeX, jdouble eyeY, jdouble eyeZ, jdouble centerX, jdouble centerY,
             jdouble centerZ, jdouble upX, jdouble upY, jdouble upZ),
            (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ))
GLU_FORWARD(gluOrtho2D, (JNIEnv *, jobject, jdouble left, jdouble right, jdouble bottom, jdouble top),
            (left, right, bottom, top))
GLU_FORWARD(gluPerspective, (JNIEnv *, jobject, jdouble fovy, jdouble aspect, jdouble zNear, jdouble zFar),
            (fovy, aspect, zNear, zFar))

GLU_NATIVE(void, gluTessEndPolygon)(JNIEnv *, jobject, jlong tobj)
{
    auto f = disp__gluTessEndPolygon;
    if (!f)
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    {
        // GLU emits the tessellated polygon inside this call. The vertex callbacks receive
        // pointers into the copies made by gluTessVertex, so these may be released only after f
        // has returned and TessCall is closed.
        TessCall call(t);
        f(t);
    }
    tess_end(t);
}

GLU_NATIVE(void, gluBeginPolygon)(JNIEnv *, jobject, jlong tobj)
{
    auto f = disp__gluBeginPolygon;
    if (!f)
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    // An unfinished polygon's data stays valid until GLU has dropped it.
    TessBlocks *old = tess_take(t);
    {
        // Starting a polygon while another is unfinished makes GLU report the missing end, so
        // error callbacks can run here. This older call takes no polygon data, so there is nothing
        // to keep first, unlike in gluTessBeginPolygon.
        TessCall call(t);
        f(t);
    }
    // Gets the blocks detached above rather than the tessellator, so anything kept for the new
    // polygon is not touched.
    tess_release(old);
}

GLU_NATIVE(void, gluEndPolygon)(JNIEnv *, jobject, jlong tobj)
{
    auto f = disp__gluEndPolygon;
    if (!f)
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    {
        // This call closes the last contour and the polygon together, so the output callbacks run
        // inside it just as in gluTessEndPolygon, and the same order of release applies.
        TessCall call(t);
        f(t);
    }
    tess_end(t);
}

// ---- array natives ----------------------------------------------------------

namespace {

// GLU reads or writes a fixed number of elements through these arrays.
bool too_short(JNIEnv *env, jarray a, jsize need, const char *function, const char *arg)
{
    // A null array counts as long enough, because the callers reject null before they ask. Exactly
    // need elements pass; a viewport of 3 where 4 are needed gives the message: gluPickMatrix:
    // viewport needs at least 4 elements.
    if (!a || env->GetArrayLength(a) >= need)
        return false;
    jnitoolsThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException", "%s: %s needs at least %d elements",
                        function, arg, static_cast<int>(need));
    return true;
}

}  // namespace

GLU_NATIVE(jboolean, gluCheckExtension)(JNIEnv *env, jobject, jbyteArray extName, jbyteArray extString)
{
    auto f = disp__gluCheckExtension;
    // A null argument answers false, without an exception.
    if (!f || !extName || !extString)
        return JNI_FALSE;
    // GLU reads both as NUL-terminated strings: copies with a NUL behind.
    GluStaged name, string;
    // The last of the three numbers is the additional byte for the NUL: a name of 11 bytes takes
    // 12.
    if (!glu_stage(env, extName, 1, 0, 1, GLU_COPY_FLAG(), "COPY by gluCheckExtension arg: extName", name))
        return JNI_FALSE;
    if (!glu_stage(env, extString, 1, 0, 1, GLU_COPY_FLAG(), "COPY by gluCheckExtension arg: extString", string)) {
        // The name is already staged and has to be given back before this early return.
        glu_unstage(env, name, false);
        return JNI_FALSE;
    }
    GLboolean r = f(static_cast<const GLubyte *>(name.data), static_cast<const GLubyte *>(string.data));
    // The flag is false because GLU takes both strings as const: there is nothing to write back to
    // the Java arrays.
    glu_unstage(env, name, false);
    glu_unstage(env, string, false);
    return r ? JNI_TRUE : JNI_FALSE;
}

GLU_NATIVE(void, gluGetNurbsProperty)(JNIEnv *env, jobject, jlong nobj, jint property, jfloatArray data)
{
    auto f = disp__gluGetNurbsProperty;
    if (!f || !data)
        return;
    GluStaged d;
    if (!glu_stage(env, data, sizeof(GLfloat), sizeof(GLfloat), 0, GLU_COPY_FLAG(),
                   "COPY by gluGetNurbsProperty arg: data", d))
        return;
    f(handle<GLUnurbs>(nobj), static_cast<GLenum>(property), static_cast<GLfloat *>(d.data));
    // With true the staged value is written back; otherwise the Java array would not show what GLU
    // stored.
    glu_unstage(env, d, true);
}

GLU_NATIVE(void, gluGetTessProperty)(JNIEnv *env, jobject, jlong tobj, jint which, jdoubleArray data)
{
    auto f = disp__gluGetTessProperty;
    if (!f || !data)
        return;
    GluStaged d;
    if (!glu_stage(env, data, sizeof(GLdouble), sizeof(GLdouble), 0, GLU_COPY_FLAG(),
                   "COPY by gluGetTessProperty arg: data", d))
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    {
        // Even a getter can call back: GLU raises the error callback for a property it does not
        // know. The block closes before glu_unstage returns to the Java array.
        TessCall call(t);
        f(t, static_cast<GLenum>(which), static_cast<GLdouble *>(d.data));
    }
    glu_unstage(env, d, true);
}

GLU_NATIVE(void, gluLoadSamplingMatrices)(JNIEnv *env, jobject, jlong nobj, jfloatArray model,
                                          jfloatArray perspective, jintArray view)
{
    auto f = disp__gluLoadSamplingMatrices;
    if (!f)
        return;
    const char *fn = "gluLoadSamplingMatrices";
    // GLU reads two 4x4 matrices and a viewport of x, y, width and height without being told any
    // length. Null is tested for all three arrays first and returns silently. After that the first
    // array that is too short leaves its exception and stops the chain, so no further JNI call is
    // made with one pending.
    if (!model || !perspective || !view || too_short(env, model, 16, fn, "model") ||
        too_short(env, perspective, 16, fn, "perspective") || too_short(env, view, 4, fn, "view"))
        return;
    GluStaged m, p, v;
    // The first failure skips the remaining steps, so GLU is called with all three copies or not
    // at all.
    if (glu_stage(env, model, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluLoadSamplingMatrices arg: model", m) &&
        glu_stage(env, perspective, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluLoadSamplingMatrices arg: perspective",
                  p) &&
        glu_stage(env, view, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluLoadSamplingMatrices arg: view", v))
        f(handle<GLUnurbs>(nobj), static_cast<const GLfloat *>(m.data), static_cast<const GLfloat *>(p.data),
          static_cast<const GLint *>(v.data));
    // Reached after success and failure alike, so glu_unstage has to accept a GluStaged that was
    // never filled. Nothing is written back, as GLU reads these arrays as const.
    glu_unstage(env, m, false);
    glu_unstage(env, p, false);
    glu_unstage(env, v, false);
}

GLU_NATIVE(void, gluNurbsCurve)(JNIEnv *env, jobject, jlong nobj, jint knotCount, jfloatArray knots, jint stride,
                                jfloatArray control, jint order, jint type)
{
    auto f = disp__gluNurbsCurve;
    if (!f || !knots || !control)
        return;
    GluStaged k, c;
    // The curve is passed on only when both copies exist. GLU counts stride in floats, not bytes:
    // with points of x, y, z and w packed closely it is 4.
    if (glu_stage(env, knots, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluNurbsCurve arg: knots", k) &&
        glu_stage(env, control, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluNurbsCurve arg: control", c))
        f(handle<GLUnurbs>(nobj), knotCount, static_cast<GLfloat *>(k.data), stride,
          static_cast<GLfloat *>(c.data), order, static_cast<GLenum>(type));
    // GLU declares these parameters without const, and the staged contents go back to the Java
    // arrays. As above, a copy that was never made is passed here too.
    glu_unstage(env, k, true);
    glu_unstage(env, c, true);
}

GLU_NATIVE(void, gluNurbsSurface)(JNIEnv *env, jobject, jlong nobj, jint sKnotCount, jfloatArray sKnots,
                                  jint tKnotCount, jfloatArray tKnots, jint sStride, jint tStride,
                                  jfloatArray control, jint sOrder, jint tOrder, jint type)
{
    auto f = disp__gluNurbsSurface;
    if (!f || !sKnots || !tKnots || !control)
        return;
    GluStaged s, t, c;
    // Two knot vectors and one grid of control points, all staged before GLU is called. Both
    // strides count floats: with sStride 12 and tStride 3, the point at s index 1 and t index 2
    // starts at float 1 * 12 + 2 * 3 = 18 of control.
    if (glu_stage(env, sKnots, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluNurbsSurface arg: sKnots", s) &&
        glu_stage(env, tKnots, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluNurbsSurface arg: tKnots", t) &&
        glu_stage(env, control, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluNurbsSurface arg: control", c))
        f(handle<GLUnurbs>(nobj), sKnotCount, static_cast<GLfloat *>(s.data), tKnotCount,
          static_cast<GLfloat *>(t.data), sStride, tStride, static_cast<GLfloat *>(c.data), sOrder, tOrder,
          static_cast<GLenum>(type));
    // All three are given back whether or not f ran; those after a failed step are still empty.
    glu_unstage(env, s, true);
    glu_unstage(env, t, true);
    glu_unstage(env, c, true);
}

GLU_NATIVE(void, gluPwlCurve)(JNIEnv *env, jobject, jlong nobj, jint count, jfloatArray data, jint stride,
                              jint type)
{
    auto f = disp__gluPwlCurve;
    if (!f || !data)
        return;
    GluStaged d;
    // GLU takes count as the number of points, not of floats: 5 points at a stride of 2 span 10
    // floats.
    if (glu_stage(env, data, 4, 0, 0, GLU_COPY_FLAG(), "COPY by gluPwlCurve arg: data", d))
        f(handle<GLUnurbs>(nobj), count, static_cast<GLfloat *>(d.data), stride, static_cast<GLenum>(type));
    glu_unstage(env, d, true);
}

GLU_NATIVE(void, gluPickMatrix)(JNIEnv *env, jobject, jdouble x, jdouble y, jdouble delX, jdouble delY,
                                jintArray viewport)
{
    auto f = disp__gluPickMatrix;
    if (!f || !viewport || too_short(env, viewport, 4, "gluPickMatrix", "viewport"))
        return;
    // No GLU object takes part in this call, so no registered callback can run Java code while the
    // array is held. The projection, mipmap and scaling natives use GluPins too, whereas the NURBS
    // calls above, from which GLU can raise error callbacks, work on staged copies. There is no
    // explicit release: pins lets go when it leaves scope, after f.
    GluPins pins(env);
    void *v;
    // Held as inout, not in, because GLU's viewport parameter is not const.
    if (!pins.inout(viewport, v, GLU_COPY_FLAG(), "COPY by gluPickMatrix arg: viewport"))
        return;
    f(x, y, delX, delY, static_cast<GLint *>(v));
}

namespace {

// The common part of gluProject, gluUnProject and gluUnProject4: it checks and pins the arrays,
// then runs call, a lambda that adds the scalar arguments, on the raw pointers. flags and reports
// hold 3 + nOuts entries in the order model, proj, view, outputs; with four outputs that is index
// 0 to 6. The result is GLU's own, or 0, which is also GLU's value for failure, when a check or a
// pin fails.
template <typename F>
jint project(JNIEnv *env, F call, const char *fn, jdoubleArray model, jdoubleArray proj, jintArray view,
             jdoubleArray *outs, const char *const *outNames, int nOuts, bool *const *flags,
             const char *const *reports)
{
    // GLU dereferences every one of these pointers: a null array fails the
    // call instead of crashing in GLU.
    if (!model || !proj || !view || too_short(env, model, 16, fn, "model") || too_short(env, proj, 16, fn, "proj") ||
        too_short(env, view, 4, fn, "view"))
        return 0;
    // GLU stores one double through each output, so a single element is enough. This check still
    // comes before the first pin, so an exception is thrown with no array held.
    for (int i = 0; i < nOuts; i++)
        if (!outs[i] || too_short(env, outs[i], 1, fn, outNames[i]))
            return 0;
    // Also covers the early returns below: when a later array cannot be pinned, the earlier ones
    // are released as pins goes out of scope.
    GluPins pins(env);
    // Room for four outputs, the most that a caller passes (gluUnProject4).
    void *m, *p, *v, *o[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!pins.in(model, m, flags[0], reports[0]) || !pins.in(proj, p, flags[1], reports[1]) ||
        !pins.in(view, v, flags[2], reports[2]))
        return 0;
    // Output i uses entry 3 + i: for winY, i is 1 and the flag and report are number 4.
    for (int i = 0; i < nOuts; i++)
        if (!pins.inout(outs[i], o[i], flags[3 + i], reports[3 + i]))
            return 0;
    return call(static_cast<const GLdouble *>(m), static_cast<const GLdouble *>(p), static_cast<const GLint *>(v),
                reinterpret_cast<GLdouble **>(o));
}

}  // namespace

GLU_NATIVE(jint, gluProject)(JNIEnv *env, jobject, jdouble objX, jdouble objY, jdouble objZ, jdoubleArray model,
                             jdoubleArray proj, jintArray view, jdoubleArray winX, jdoubleArray winY,
                             jdoubleArray winZ)
{
    auto f = disp__gluProject;
    if (!f)
        return 0;
    jdoubleArray outs[3] = {winX, winY, winZ};
    static const char *const names[3] = {"winX", "winY", "winZ"};
    // The macro is used once per argument, so that each array has its own flag for its copy
    // report. Entry n belongs to reports[n], and both must follow the order that project expects.
    bool *const flags[6] = {GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG(),
                            GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG()};
    static const char *const reports[6] = {"COPY by gluProject arg: model", "COPY by gluProject arg: proj",
                                           "COPY by gluProject arg: view",  "COPY by gluProject arg: winX",
                                           "COPY by gluProject arg: winY",  "COPY by gluProject arg: winZ"};
    // Capturing by reference holds because project runs the lambda before it returns and does not
    // keep it.
    return project(
        env,
        [&](const GLdouble *m, const GLdouble *p, const GLint *v, GLdouble **o) {
            return f(objX, objY, objZ, m, p, v, o[0], o[1], o[2]);
        },
        "gluProject", model, proj, view, outs, names, 3, flags, reports);
}

GLU_NATIVE(jint, gluUnProject)(JNIEnv *env, jobject, jdouble winX, jdouble winY, jdouble winZ, jdoubleArray model,
                               jdoubleArray proj, jintArray view, jdoubleArray objX, jdoubleArray objY,
                               jdoubleArray objZ)
{
    auto f = disp__gluUnProject;
    if (!f)
        return 0;
    jdoubleArray outs[3] = {objX, objY, objZ};
    static const char *const names[3] = {"objX", "objY", "objZ"};
    bool *const flags[6] = {GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG(),
                            GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG()};
    static const char *const reports[6] = {"COPY by gluUnProject arg: model", "COPY by gluUnProject arg: proj",
                                           "COPY by gluUnProject arg: view",  "COPY by gluUnProject arg: objX",
                                           "COPY by gluUnProject arg: objY",  "COPY by gluUnProject arg: objZ"};
    // The reverse of gluProject: window coordinates go in as scalars and object coordinates come
    // back through the arrays. GLU also returns 0 when the combined matrix has no inverse.
    return project(
        env,
        [&](const GLdouble *m, const GLdouble *p, const GLint *v, GLdouble **o) {
            return f(winX, winY, winZ, m, p, v, o[0], o[1], o[2]);
        },
        "gluUnProject", model, proj, view, outs, names, 3, flags, reports);
}

GLU_NATIVE(jint, gluUnProject4)(JNIEnv *env, jobject, jdouble winX, jdouble winY, jdouble winZ, jdouble clipW,
                                jdoubleArray model, jdoubleArray proj, jintArray view, jdouble nearVal,
                                jdouble farVal, jdoubleArray objX, jdoubleArray objY, jdoubleArray objZ,
                                jdoubleArray objW)
{
    auto f = disp__gluUnProject4;
    if (!f)
        return 0;
    jdoubleArray outs[4] = {objX, objY, objZ, objW};
    static const char *const names[4] = {"objX", "objY", "objZ", "objW"};
    bool *const flags[7] = {GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG(),
                            GLU_COPY_FLAG(), GLU_COPY_FLAG(), GLU_COPY_FLAG()};
    static const char *const reports[7] = {
        "COPY by gluUnProject4 arg: model", "COPY by gluUnProject4 arg: proj", "COPY by gluUnProject4 arg: view",
        "COPY by gluUnProject4 arg: objX",  "COPY by gluUnProject4 arg: objY", "COPY by gluUnProject4 arg: objZ",
        "COPY by gluUnProject4 arg: objW"};
    // The lambda puts clipW and the depth range in the places where GLU wants them. The fourth
    // output, objW, makes flags and reports one entry longer than for gluUnProject.
    return project(
        env,
        [&](const GLdouble *m, const GLdouble *p, const GLint *v, GLdouble **o) {
            return f(winX, winY, winZ, clipW, m, p, v, nearVal, farVal, o[0], o[1], o[2], o[3]);
        },
        "gluUnProject4", model, proj, view, outs, names, 4, flags, reports);
}

// ---- element-type overloads -------------------------------------------------
// The diagnostic build has one function per overload (own copy-report
// flags: one template instantiation each); the plain build one function per
// family, exported under all seven names.

namespace {

// The body does not use O: the parameter only makes the instantiations distinct functions. The
// element width is not needed either, because the array is passed on as it is and GLU learns the
// element type from type.
template <int O>
jint build1d_levels(JNIEnv *env, jint target, jint internalFormat, jint width, jint format, jint type, jint level,
                    jint base, jint max, jarray data)
{
    auto f = disp__gluBuild1DMipmapLevels;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild1DMipmapLevels arg: data"))
        return 0;
    // The result is computed before pins is destroyed, so GLU has finished with d when the array
    // is let go.
    return f(static_cast<GLenum>(target), internalFormat, width, static_cast<GLenum>(format),
             static_cast<GLenum>(type), level, base, max, d);
}

// Without a range of levels GLU builds the whole chain: a width of 16 gives the levels 16, 8, 4, 2
// and 1.
template <int O>
jint build1d(JNIEnv *env, jint target, jint internalFormat, jint width, jint format, jint type, jarray data)
{
    auto f = disp__gluBuild1DMipmaps;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild1DMipmaps arg: data"))
        return 0;
    return f(static_cast<GLenum>(target), internalFormat, width, static_cast<GLenum>(format),
             static_cast<GLenum>(type), d);
}

// level tells GLU which mipmap level the given image is, while base and max bound the levels to
// load. An 8x8 image with level 0, base 1 and max 2 loads the sizes 4x4 and 2x2.
template <int O>
jint build2d_levels(JNIEnv *env, jint target, jint internalFormat, jint width, jint height, jint format,
                    jint type, jint level, jint base, jint max, jarray data)
{
    auto f = disp__gluBuild2DMipmapLevels;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild2DMipmapLevels arg: data"))
        return 0;
    return f(static_cast<GLenum>(target), internalFormat, width, height, static_cast<GLenum>(format),
             static_cast<GLenum>(type), level, base, max, d);
}

template <int O>
jint build2d(JNIEnv *env, jint target, jint internalFormat, jint width, jint height, jint format, jint type,
             jarray data)
{
    auto f = disp__gluBuild2DMipmaps;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild2DMipmaps arg: data"))
        return 0;
    return f(static_cast<GLenum>(target), internalFormat, width, height, static_cast<GLenum>(format),
             static_cast<GLenum>(type), d);
}

template <int O>
jint build3d_levels(JNIEnv *env, jint target, jint internalFormat, jint width, jint height, jint depth,
                    jint format, jint type, jint level, jint base, jint max, jarray data)
{
    auto f = disp__gluBuild3DMipmapLevels;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild3DMipmapLevels arg: data"))
        return 0;
    // Sizes and levels are plain integers to the compiler, so a swapped pair in this list would
    // compile without a word; the order is the one GLU declares.
    return f(static_cast<GLenum>(target), internalFormat, width, height, depth, static_cast<GLenum>(format),
             static_cast<GLenum>(type), level, base, max, d);
}

template <int O>
jint build3d(JNIEnv *env, jint target, jint internalFormat, jint width, jint height, jint depth, jint format,
             jint type, jarray data)
{
    auto f = disp__gluBuild3DMipmaps;
    if (!f)
        return 0;
    GluPins pins(env);
    void *d;
    if (!pins.in(data, d, GLU_COPY_FLAG(), "COPY by gluBuild3DMipmaps arg: data"))
        return 0;
    return f(static_cast<GLenum>(target), internalFormat, width, height, depth, static_cast<GLenum>(format),
             static_cast<GLenum>(type), d);
}

template <int O>
jint scale_image(JNIEnv *env, jint format, jint widthIn, jint heightIn, jint typeIn, jarray dataIn, jint widthOut,
                 jint heightOut, jint typeOut, jarray dataOut)
{
    auto f = disp__gluScaleImage;
    if (!f)
        return 0;
    GluPins pins(env);
    void *in, *out;
    // The scaled image is written through out, so dataOut needs inout for the result to reach
    // Java. If it cannot be pinned, pins still releases dataIn.
    if (!pins.in(dataIn, in, GLU_COPY_FLAG(), "COPY by gluScaleImage arg: dataIn") ||
        !pins.inout(dataOut, out, GLU_COPY_FLAG(), "COPY by gluScaleImage arg: dataOut"))
        return 0;
    return f(static_cast<GLenum>(format), widthIn, heightIn, static_cast<GLenum>(typeIn), in, widthOut, heightOut,
             static_cast<GLenum>(typeOut), out);
}

// Copies a Java array into a block the tessellator owns; NULL for a null
// array. False with an exception pending when that fails.
bool keep_for_tess(JNIEnv *env, GLUtesselator *t, jarray a, size_t width, size_t minBytes, bool *flag,
                   const char *report, void *&kept)
{
    kept = nullptr;
    if (!a)
        return true;
    // The length is widened first, so the product is formed in size_t: 3 doubles give 3 * 8 = 24
    // bytes.
    size_t bytes = static_cast<size_t>(env->GetArrayLength(a)) * width;
    void *p = glu_pin_for_copy(env, a, flag, report);
    if (!p)
        return false;
    // minBytes is the least size of the block. A location of 2 doubles has 16 bytes but gets a
    // block of 24, the last 8 of them zero.
    kept = tess_keep(t, p, bytes, minBytes);
    // Comes before the result is looked at, so the array is let go on both paths and the exception
    // below is not thrown while it is pinned.
    glu_unpin_after_copy(env, a, p);
    if (!kept) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for tessellator data");
        return false;
    }
    return true;
}

template <int O>
void tess_begin_polygon(JNIEnv *env, jlong tobj, jarray data)
{
    auto f = disp__gluTessBeginPolygon;
    if (!f)
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    // GLU may still report on the unfinished polygon with its old data.
    TessBlocks *old = tess_take(t);
    void *kept;
    // The copy is made after tess_take, so it belongs to the new polygon; made earlier, it would
    // be detached with the old blocks and freed below. Null data gets width 0 without asking the
    // array and leaves kept null.
    if (keep_for_tess(env, t, data, data ? width_of(env, data, O) : 0, 0, GLU_COPY_FLAG(),
                      "COPY by gluTessBeginPolygon arg: data", kept)) {
        TessCall call(t);
        // GLU stores the pointer, not the contents, and passes it to the _DATA callbacks until the
        // polygon ends.
        f(t, kept);
    }
    tess_release(old);
}

template <int O>
void tess_vertex(JNIEnv *env, jlong tobj, jdoubleArray location, jarray data)
{
    auto f = disp__gluTessVertex;
    // A null location returns without a call and without an exception. Null data is accepted, and
    // GLU then hands null to the vertex callback.
    if (!f || !location)
        return;
    GLUtesselator *t = handle<GLUtesselator>(tobj);
    void *loc, *kept;
    // GLU reads three coordinates: a shorter array is padded with zeros.
    if (!keep_for_tess(env, t, location, sizeof(GLdouble), 3 * sizeof(GLdouble), GLU_COPY_FLAG(),
                       "COPY by gluTessVertex arg: location", loc) ||
        !keep_for_tess(env, t, data, data ? width_of(env, data, O) : 0, 0, GLU_COPY_FLAG(),
                       "COPY by gluTessVertex arg: data", kept))
        return;
    // Opened after both copies are made, so the work on the Java arrays, which can throw, lies
    // outside it.
    TessCall call(t);
    // GLU keeps the data pointer and hands it to the vertex callback while it emits the polygon,
    // after this native has returned. The blocks are therefore not freed here but stay with the
    // tessellator.
    f(t, static_cast<GLdouble *>(loc), kept);
}

}  // namespace

#define GLU_OVERLOADS(X) X(0, B) X(1, S) X(2, I) X(3, F) X(4, D) X(5, Z) X(6, J)

#define N_gluBuild1DMipmapLevels(T) gluBuild1DMipmapLevels__IIIIIIII_3##T
#define N_gluBuild1DMipmaps(T) gluBuild1DMipmaps__IIIII_3##T
#define N_gluBuild2DMipmapLevels(T) gluBuild2DMipmapLevels__IIIIIIIII_3##T
#define N_gluBuild2DMipmaps(T) gluBuild2DMipmaps__IIIIII_3##T
#define N_gluBuild3DMipmapLevels(T) gluBuild3DMipmapLevels__IIIIIIIIII_3##T
#define N_gluBuild3DMipmaps(T) gluBuild3DMipmaps__IIIIIII_3##T
// The letter appears twice because both image arrays have the same element type: for bytes the
// arguments are IIII[BIII[B.
#define N_gluScaleImage(T) gluScaleImage__IIII_3##T##III_3##T
#define N_gluTessBeginPolygon(T) gluTessBeginPolygon__J_3##T
#define N_gluTessVertex(T) gluTessVertex__J_3D_3##T

#if defined(TAVORO_PLAIN_BUILD) && defined(_WIN32)
// A stdcall symbol carries its argument bytes (name@N), so an alias of the
// plain name finds nothing there: each name forwards to the shared body.
#  define GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, O, T) \
    GLU_NATIVE(ret, N(T)) PARAMS { return body<-1> ARGS; }
#elif defined(TAVORO_PLAIN_BUILD)
// Gives the other names the address of the B function, so they add no code. That works because the
// overloads differ only in the class of the array, which reaches native code as the same kind of
// reference.
#  define GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, O, T)                                               \
    GLU_NATIVE(ret, N(T)) PARAMS __attribute__((alias(GLU_STR(GLU_NAME(N(B))))));
#endif
#ifdef TAVORO_PLAIN_BUILD
// The B function comes first and holds the body, because an alias needs its target defined in the
// same translation unit. With -1 for the overload, the tessellator bodies ask the array for its
// element width.
#  define GLU_FAMILY(ret, N, body, PARAMS, ARGS)                                                         \
    GLU_NATIVE(ret, N(B)) PARAMS { return body<-1> ARGS; }                                               \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 1, S)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 2, I)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 3, F)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 4, D)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 5, Z)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 6, J)
#else
// O is the index into kWidths and T the JNI type letter, so the two must match: 4 with D copies 8
// bytes per element, 5 with Z copies 1. A wrong pair would give tessellator copies of the wrong
// size.
#  define GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, O, T) \
    GLU_NATIVE(ret, N(T)) PARAMS { return body<O> ARGS; }
#  define GLU_FAMILY(ret, N, body, PARAMS, ARGS)                                                         \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 0, B)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 1, S)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 2, I)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 3, F)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 4, D)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 5, Z)                                                     \
    GLU_FAMILY_ONE(ret, N, body, PARAMS, ARGS, 6, J)
#endif

// Each use below writes seven natives. PARAMS declares the data as jarray, the common base of the
// Java array types in JNI, so one list serves all seven. ARGS repeats the names in the order of
// the body's parameters, with env first and the unused jobject left out.
GLU_FAMILY(jint, N_gluBuild1DMipmapLevels, build1d_levels,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint format, jint type, jint level,
            jint base, jint max, jarray data),
           (env, target, internalFormat, width, format, type, level, base, max, data))
GLU_FAMILY(jint, N_gluBuild1DMipmaps, build1d,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint format, jint type,
            jarray data),
           (env, target, internalFormat, width, format, type, data))
GLU_FAMILY(jint, N_gluBuild2DMipmapLevels, build2d_levels,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint height, jint format,
            jint type, jint level, jint base, jint max, jarray data),
           (env, target, internalFormat, width, height, format, type, level, base, max, data))
GLU_FAMILY(jint, N_gluBuild2DMipmaps, build2d,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint height, jint format,
            jint type, jarray data),
           (env, target, internalFormat, width, height, format, type, data))
GLU_FAMILY(jint, N_gluBuild3DMipmapLevels, build3d_levels,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint height, jint depth,
            jint format, jint type, jint level, jint base, jint max, jarray data),
           (env, target, internalFormat, width, height, depth, format, type, level, base, max, data))
GLU_FAMILY(jint, N_gluBuild3DMipmaps, build3d,
           (JNIEnv * env, jobject, jint target, jint internalFormat, jint width, jint height, jint depth,
            jint format, jint type, jarray data),
           (env, target, internalFormat, width, height, depth, format, type, data))
GLU_FAMILY(jint, N_gluScaleImage, scale_image,
           (JNIEnv * env, jobject, jint format, jint widthIn, jint heightIn, jint typeIn, jarray dataIn,
            jint widthOut, jint heightOut, jint typeOut, jarray dataOut),
           (env, format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))
GLU_FAMILY(void, N_gluTessBeginPolygon, tess_begin_polygon, (JNIEnv * env, jobject, jlong tobj, jarray data),
           (env, tobj, data))
GLU_FAMILY(void, N_gluTessVertex, tess_vertex,
           (JNIEnv * env, jobject, jlong tobj, jdoubleArray location, jarray data), (env, tobj, location, data))
