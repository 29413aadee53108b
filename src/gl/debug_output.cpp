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

#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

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

struct Listener {
    void *context;
    jobject object;  // global reference
    jmethodID message;
};

// Guards the list only: a context's entry changes on the thread it is
// current on, or while it is current nowhere.
std::mutex listeners_lock;
std::vector<Listener> listeners;
// Set by the first registration; read by callbacks on any thread.
std::atomic<JavaVM *> java_vm;

void count_listeners()
{
    debug_listener_count.store(int(listeners.size()), std::memory_order_relaxed);
    arg_java_listeners.store(int(listeners.size()), std::memory_order_relaxed);
}

// Messages that came while the thread held a pinned array, for its last
// release.
struct Waiting {
    void *context;
    GLenum source, type, severity;
    GLuint id;
    std::string text;
};
thread_local std::vector<Waiting> waiting;

bool find(void *context, Listener *out)
{
    std::lock_guard<std::mutex> hold(listeners_lock);
    for (const Listener &l : listeners)
        if (l.context == context) {
            *out = l;
            return true;
        }
    return false;
}

// Puts (or, for a null object, removes) the context's entry; the reference
// it held is returned for deletion.
jobject replace(void *context, jobject object, jmethodID message)
{
    std::lock_guard<std::mutex> hold(listeners_lock);
    for (size_t i = 0; i < listeners.size(); i++)
        if (listeners[i].context == context) {
            jobject old = listeners[i].object;
            if (object)
                listeners[i] = Listener{context, object, message};
            else
                listeners.erase(listeners.begin() + long(i));
            count_listeners();
            return old;
        }
    if (object)
        listeners.push_back(Listener{context, object, message});
    count_listeners();
    return nullptr;
}

void call(JNIEnv *env, const Listener &l, GLenum source, GLenum type, GLuint id, GLenum severity, const char *text,
          size_t length)
{
    // A listener that threw earlier in this call has its exception pending
    // for the Java caller; what comes after it is dropped.
    if (env->ExceptionCheck())
        return;
    jstring s = jni_text_string(env, text, length);
    if (!s)
        return;
    env->CallVoidMethod(l.object, l.message, jint(source), jint(type), jint(id), jint(severity), s);
    env->ExceptionCheck();  // what it threw stays pending; the next message looks again
    env->DeleteLocalRef(s);
}

void deliver_waiting(JNIEnv *env)
{
    std::vector<Waiting> now;
    now.swap(waiting);
    for (const Waiting &w : now) {
        Listener l;
        if (find(w.context, &l))
            call(env, l, w.source, w.type, w.id, w.severity, w.text.data(), w.text.size());
    }
}

void GLAPIENTRY on_message(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                           const char *message, const void *)
{
    JavaVM *vm = java_vm.load(std::memory_order_acquire);
    JNIEnv *env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_2) != JNI_OK)
        return;
    void *context = current_gl_context();
    Listener l;
    if (!context || !find(context, &l))
        return;  // not on the thread of the context's GL call
    size_t n = !message ? 0 : length >= 0 ? size_t(length) : strlen(message);
    if (!message)
        message = "";
    if (jni_pinned()) {
        waiting.push_back(Waiting{context, source, type, severity, id, std::string(message, n)});
        jni_after_unpin(deliver_waiting);
        return;
    }
    call(env, l, source, type, id, severity, message, n);
}

// Whether the current context has GL major.minor or the extension.
bool offered(int major, int minor, const char *extension)
{
    auto get_string = disp__glGetString;
    if (!get_string)
        return false;
    const char *version = reinterpret_cast<const char *>(get_string(GL_VERSION));
    int have_major = 0, have_minor = 0;
    if (!version || sscanf(version, "%d.%d", &have_major, &have_minor) != 2)
        return false;
    if (have_major > major || (have_major == major && have_minor >= minor))
        return true;
    size_t n = strlen(extension);
    if (have_major < 3) {
        const char *all = reinterpret_cast<const char *>(get_string(GL_EXTENSIONS));
        for (const char *p = all; p && (p = strstr(p, extension)); p += n)
            if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
                return true;
        return false;
    }
    // GL 3 and later list their extensions one by one (a core profile has
    // no GL_EXTENSIONS string).
    auto get_stringi = gl46__glGetStringi;
    if (!get_stringi || !disp__glGetIntegerv)
        return false;
    GLint count = 0;
    disp__glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; i++) {
        const char *e = reinterpret_cast<const char *>(get_stringi(GL_EXTENSIONS, GLuint(i)));
        if (e && !strcmp(e, extension))
            return true;
    }
    return false;
}

// GL 4.3 has the unsuffixed command; KHR_debug gives it on older GL (and the
// KHR-suffixed one to GL ES), ARB_debug_output the ARB one.
void set_listener(JNIEnv *env, jobject listener, SetCallbackFn set_callback, const char *extension, int major,
                  int minor)
{
    void *context = current_gl_context();
    if (!context || !set_callback || !disp__glEnable || !offered(major, minor, extension))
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
        java_vm.store(vm, std::memory_order_release);
        ref = env->NewGlobalRef(listener);
        if (!ref)
            return;
    }
    jobject old = replace(context, ref, message);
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

std::atomic<int> debug_listener_count;

void debug_output_release_context(JNIEnv *env, void *context)
{
    if (jobject old = replace(context, nullptr, nullptr))
        env->DeleteGlobalRef(old);
}

void debug_output_reset(JNIEnv *env)
{
    std::vector<Listener> all;
    {
        std::lock_guard<std::mutex> hold(listeners_lock);
        all.swap(listeners);
        count_listeners();
    }
    for (const Listener &l : all)
        if (env)
            env->DeleteGlobalRef(l.object);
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
