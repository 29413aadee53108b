// The natives of glDebugMessageCallback, glDebugMessageCallbackARB and
// glDebugMessageCallbackKHR and the callback GL calls.
//
// GL keeps one callback per context.  The library hands every context the
// same native callback with no user parameter; the callback finds the Java
// listener of the context current on its thread.  It keeps no JNIEnv: it
// asks the VM for the calling thread's, so a message on a thread the VM does
// not know is dropped.  Registering a listener enables
// GL_DEBUG_OUTPUT_SYNCHRONOUS, so that messages come on the thread of the GL
// call that caused them, before the call returns.
#include "gl/debug_output.h"

#include <string.h>

#include <string>
#include <vector>

#include "gl/context_state.h"
#include "gl/gl_offers.h"
#include "jni/args/java_calls.h"
#include "jni/critical.h"
#include "jni/current_context.h"
#include "jni/jni_text.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "loader/loader.h"
#include "platform/gl_constants.h"
#include "platform/gltypes.h"

namespace {
typedef void(GLAPIENTRY *SetCallbackFn)(GLDEBUGPROC callback, const void *user);

// Set by the first registration; read by callbacks on any thread.
std::atomic<JavaVM *> java_vm;

// Messages that came while the thread held a pinned array, for its last
// release.
struct Waiting {
    void *context;
    GLenum source, type, severity;
    GLuint id;
    std::string text;
};
thread_local std::vector<Waiting> waiting;

const GLenum kInvalidEnum = 0x0500, kInvalidValue = 0x0501, kInvalidOperation = 0x0502;
const GLenum kQueryResult = 0x8866;

// Open spans of the library's own queries on this thread.
thread_local int own_queries;

// Puts (or, for a null object, removes) the listener of a context's
// record; the reference it held is returned for deletion.
jobject replace(ContextState &s, jobject object, jmethodID message)
{
    jobject old = s.listener;
    if (!old != !object)
        arg_java_listeners.fetch_add(object ? 1 : -1, std::memory_order_relaxed);
    s.listener = object;
    s.message = message;
    return old;
}

void call(JNIEnv *env, const ContextState &l, GLenum source, GLenum type, GLuint id, GLenum severity, const char *text,
          size_t length)
{
    // A listener that threw earlier in this call has its exception pending
    // for the Java caller; what comes after it is dropped.
    if (env->ExceptionCheck())
        return;
    jstring s = jni_text_string(env, text, length);
    if (!s)
        return;
    env->CallVoidMethod(l.listener, l.message, jint(source), jint(type), jint(id), jint(severity), s);
    env->ExceptionCheck();  // what it threw stays pending; the next message looks again
    env->DeleteLocalRef(s);
}

void deliver_waiting(JNIEnv *env)
{
    std::vector<Waiting> now;
    now.swap(waiting);
    for (const Waiting &w : now) {
        const ContextState *l = context_state_of(w.context);
        if (l && l->listener)
            call(env, *l, w.source, w.type, w.id, w.severity, w.text.data(), w.text.size());
    }
}

void GLAPIENTRY on_message(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                           const char *message, const void *)
{
    if (own_queries > 0)
        return;
    JavaVM *vm = java_vm.load(std::memory_order_acquire);
    JNIEnv *env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_2) != JNI_OK)
        return;
    const ContextState *l = context_state();
    if (!l || !l->listener)
        return;  // not on the thread of the context's GL call
    void *context = l->context;
    size_t n = !message ? 0 : length >= 0 ? size_t(length) : strlen(message);
    if (!message)
        message = "";
    if (jni_pinned()) {
        waiting.push_back(Waiting{context, source, type, severity, id, std::string(message, n)});
        jni_after_unpin(deliver_waiting);
        return;
    }
    call(env, *l, source, type, id, severity, message, n);
}

// GL 4.3 has the unsuffixed command; KHR_debug gives it on older GL (and the
// KHR-suffixed one to GL ES), ARB_debug_output the ARB one.
void set_listener(JNIEnv *env, jobject listener, SetCallbackFn set_callback, const char *extension, int major,
                  int minor)
{
    if (!current_gl_context() || !set_callback || !disp__glEnable || !gl_offers(major, minor, extension))
        return;
    jobject ref = nullptr;
    jmethodID message = nullptr;
    if (listener) {
        jclass type = env->FindClass("tavoro/GLDebugListener");
        if (!type)
            return;
        message = env->GetMethodID(type, "message", "(IIIILjava/lang/String;)V");
        env->DeleteLocalRef(type);
        JavaVM *vm = nullptr;
        if (!message || env->GetJavaVM(&vm) != JNI_OK)
            return;
        if (java_vm.load(std::memory_order_relaxed) != vm)
            java_vm.store(vm, std::memory_order_release);
    }
    ContextState *state = context_state();
    if (listener) {
        ref = state ? env->NewGlobalRef(listener) : nullptr;
        if (!ref)
            return;
    }
    jobject old = state ? replace(*state, ref, message) : nullptr;
    if (ref) {
        disp__glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        set_callback(on_message, nullptr);
    } else {
        set_callback(nullptr, nullptr);
    }
    if (old)
        env->DeleteGlobalRef(old);
}
}  // namespace


OwnGLQueries::OwnGLQueries() : pending_(disp__glGetError ? disp__glGetError() : GL_NO_ERROR)
{
    own_queries++;
}

OwnGLQueries::~OwnGLQueries()
{
    // GL keeps a flag per error code at most.
    for (int i = 0; i < 8 && disp__glGetError && disp__glGetError() != GL_NO_ERROR; i++) {
    }
    GLint ignored = 0;
    switch (pending_) {
    case kInvalidEnum:
        if (disp__glEnable)
            disp__glEnable(0);
        break;
    case kInvalidValue:
        if (disp__glGenTextures)
            disp__glGenTextures(-1, nullptr);
        break;
    case kInvalidOperation:
        // Query name 0 is never a query object.
        if (gl46__glGetQueryObjectiv)
            gl46__glGetQueryObjectiv(0, kQueryResult, &ignored);
        break;
    default:
        break;
    }
    own_queries--;
}

void debug_output_release(JNIEnv *env, ContextState &s)
{
    if (jobject old = replace(s, nullptr, nullptr))
        if (env)
            env->DeleteGlobalRef(old);
}

void debug_output_reset()
{
    waiting.clear();
}

extern "C" {

JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallback(JNIEnv *env, jobject, jobject listener)
{
    set_listener(env, listener, gl46__glDebugMessageCallback, "GL_KHR_debug", 4, 3);
}

JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallbackARB(JNIEnv *env, jobject, jobject listener)
{
    set_listener(env, listener, gl46__glDebugMessageCallbackARB, "GL_ARB_debug_output", 99, 0);
}

// The registry gives this name to GL ES only: the GL table has no entry for it.
JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallbackKHR(JNIEnv *env, jobject, jobject listener)
{
    void *address = loader_gl_loaded()
                        ? getGLProcAddressHelper(libGLName, libGLUName, "glDebugMessageCallbackKHR", nullptr, 0)
                        : nullptr;
    SetCallbackFn set_callback;
    memcpy(&set_callback, &address, sizeof address);
    set_listener(env, listener, set_callback, "GL_KHR_debug", 99, 0);
}

}  // extern "C"
