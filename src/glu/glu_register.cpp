// Callback registration and the string results of the GLU natives.
#include <jni.h>
#include <stdlib.h>

#include "glu/callbacks.h"
#include "glu/glu_natives.h"
#include "glu/trampolines.h"
#include "jni/args/string_forms.h"
#include "jni/jnitools.h"

namespace {

// Keeps the first Java exception of a sequence of JNI steps aside, so that
// the later steps run with none pending, and raises it again at the end.
struct PendingException {
    JNIEnv *env;
    // Local reference to the earliest exception taken, null while every step has succeeded; the
    // destructor gives it up after rethrowing.
    jthrowable first = nullptr;
    explicit PendingException(JNIEnv *e) : env(e) {}
    void take()
    {
        if (!env->ExceptionCheck())
            return;
        // A later exception is dropped: if reading the method name raised A and the signature
        // raises B, B is cleared here and A stays.
        if (first) {
            env->ExceptionClear();
            return;
        }
        first = env->ExceptionOccurred();
        env->ExceptionClear();
    }
    ~PendingException()
    {
        // Picks up what the last step raised, since no take() follows AddCallbackNode; if an
        // earlier exception is held, that one wins.
        take();
        if (first) {
            env->Throw(first);
            env->DeleteLocalRef(first);
        }
    }
};

template <typename F>
_GLUfuncptr trampoline(F *f)
{
    // The cast drops the parameter list, so each function must be paired with the callback kind
    // whose arguments GLU will pass it.
    return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace

jstring glu_string_result(JNIEnv *env, const GLubyte *text)
{
    return string_result(env, reinterpret_cast<const char *>(text), "GLU-String not avaiable !");
}

_GLUfuncptr glu_error_trampoline(jint which)
{
    return which == GLU_ERROR ? trampoline(cbf_GLU_ERROR) : nullptr;
}

_GLUfuncptr glu_tess_trampoline(jint which)
{
    switch (which) {
    case GLU_TESS_BEGIN: return trampoline(cbf_GLU_TESS_BEGIN);
    case GLU_TESS_VERTEX: return trampoline(cbf_GLU_TESS_VERTEX);
    case GLU_TESS_END: return trampoline(cbf_GLU_TESS_END);
    // Shares its function with GLU_ERROR in glu_error_trampoline, while GLU_TESS_ERROR_DATA has
    // one of its own.
    case GLU_TESS_ERROR: return trampoline(cbf_GLU_ERROR);
    case GLU_TESS_EDGE_FLAG: return trampoline(cbf_GLU_TESS_EDGE_FLAG);
    case GLU_TESS_COMBINE: return trampoline(cbf_GLU_TESS_COMBINE);
    case GLU_TESS_BEGIN_DATA: return trampoline(cbf_GLU_TESS_BEGIN_DATA);
    case GLU_TESS_VERTEX_DATA: return trampoline(cbf_GLU_TESS_VERTEX_DATA);
    case GLU_TESS_END_DATA: return trampoline(cbf_GLU_TESS_END_DATA);
    case GLU_TESS_ERROR_DATA: return trampoline(cbf_GLU_TESS_ERROR_DATA);
    case GLU_TESS_EDGE_FLAG_DATA: return trampoline(cbf_GLU_TESS_EDGE_FLAG_DATA);
    case GLU_TESS_COMBINE_DATA: return trampoline(cbf_GLU_TESS_COMBINE_DATA);
    // Null tells the caller that the kind has no trampoline.
    default: return nullptr;
    }
}

void glu_wrong_callback_kind(JNIEnv *env)
{
    jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "Wrong Callback-Function type (\"which\") !");
}

void glu_register_callback(JNIEnv *env, jobject target, jstring method_name, jstring signature,
                           const jint counts[5], const void *object, jint which)
{
    // Declared first so that its destructor rethrows only after both strings are freed.
    PendingException pending(env);
    char *method = jnitoolsGetJavaString(env, method_name);
    pending.take();
    char *sig = jnitoolsGetJavaString(env, signature);
    pending.take();
    // Runs even if reading a string failed, and ties the registration to the context current at
    // this moment.
    AddCallbackNode(env, target, method, sig, counts[0], counts[1], counts[2], counts[3], counts[4],
                    reinterpret_cast<intptr_t>(object), which, GetCurrentGLContext());
    free(method);
    free(sig);
}
