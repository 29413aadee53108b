// The registry of Java callback methods for GLU objects, keyed by callback
// kind and the rendering context current on the registering thread. Every
// operation takes the registry's lock; lookups by key take constant time.
#pragma once

#include <jni.h>
#include <stdint.h>

#include <atomic>

#include "loader/exports.h"

struct CallbackTarget;

typedef struct CallbackEntry {
    JNIEnv *env;        // of the registering thread, for diagnosis only
    jobject jobj;       // global reference, owned by `target`
    char *method;       // owned by `target`, may be NULL
    char *signature;    // owned by `target`, may be NULL
    int32_t argNumber;
    int32_t arrayElements[5];
    intptr_t gluObj;
    int32_t which;
    int64_t glContext;
    CallbackTarget *target;
} CallbackEntry;

typedef struct CallbackNode {
    struct CallbackNode *prev;
    CallbackEntry *entry;
    struct CallbackNode *next;
} CallbackNode;

// What a trampoline calls: the registration's object, method and counts,
// with the method resolved at the first callback and kept for the later
// ones. A registration replaced or removed while its Java method runs lives
// on until that callback has returned.
struct CallbackTarget {
    std::atomic<int> refs;
    jobject obj;
    char *method;
    char *signature;
    int arg_number;
    int counts[5];
    // Filled once, by the first callback: resolved is 1 when the method was
    // found (mid and types valid), -1 when not.
    std::atomic<int> resolved;
    std::atomic<jmethodID> mid;
    int types[5];  // type codes of the first five arguments
    // The method as a handle for calls from Java (a global reference, set
    // before batch turns 1): 0 not made yet, 2 being made, 1 made, -1 none.
    std::atomic<int> batch;
    jobject handle;
};

// Resolves a target's method and argument types (at its first callback).
void callback_resolve(JNIEnv *env, CallbackTarget *t);

// Changes with every change of the registry.
unsigned long callback_generation();

// What the calling thread keeps for its callbacks: found once per callback
// (a thread-local lookup costs a call in a shared library) and handed to the
// calls below.
struct CallbackThread;
CallbackThread *callback_thread();

// The registration of a kind in a context for one callback, or NULL. Inside
// a CallbackScope the thread keeps what it looked up until the registry
// changes, and a target it hands out lives until the outermost scope ends
// (*owned is false); outside one the caller holds a reference of its own
// (*owned is true) and lets go of it with callback_release.
CallbackTarget *callback_use(CallbackThread *ct, int which, int64_t glContext, bool *owned);
void callback_release(CallbackTarget *t);

// Whether a Java exception is pending on the calling thread. Inside a
// CallbackScope only the trampolines run Java code or throw, and each tells
// how it left (callback_left), so no call into the VM is needed; outside one
// the VM is asked.
bool callback_exception_pending(CallbackThread *ct, JNIEnv *env);
// pending: 1 or 0 when the trampoline knows, -1 to ask the VM.
void callback_left(CallbackThread *ct, JNIEnv *env, int pending);

// The span of one GLU call from Java, during which GLU runs the callbacks
// on the calling thread. Scopes nest; nothing but the GLU call runs in one.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope &) = delete;
    CallbackScope &operator=(const CallbackScope &) = delete;

private:
    CallbackThread *ct_;
};

// The calling thread's JNI environment; NULL before any registration and on
// threads the VM does not know.
JNIEnv *callback_thread_env(CallbackThread *ct);
JNIEnv *callback_thread_env();

// The start of every callback in one call (ct: callback_thread()): the
// thread's environment, whether an exception is pending and, when none is, the
// registration of the kind in the context current now (callback_use).
struct CallbackStart {
    CallbackThread *ct;
    JNIEnv *env;          // NULL: the thread has none, nothing is to be done
    bool pending;         // an exception is pending: t is not looked up
    CallbackTarget *t;    // NULL: none registered
    bool owned;
};
void callback_start(CallbackThread *ct, int which, CallbackStart &s);

extern "C" {

TAVORO_EXPORT int64_t GetCurrentGLContext(void);

TAVORO_EXPORT CallbackNode *AddCallbackNode(JNIEnv *env, jobject obj, const char *method, const char *signature,
                                            int count1, int count2, int count3, int count4, int count5,
                                            intptr_t gluObj, int which, int64_t glContext);
TAVORO_EXPORT CallbackNode *FindCallbackNode(int which, int64_t glContext);
TAVORO_EXPORT CallbackEntry *FindCallbackEntry(int which, int64_t glContext);
TAVORO_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(intptr_t gluObj);
TAVORO_EXPORT CallbackNode *LastCallbackNode(void);
TAVORO_EXPORT int RemoveCallbackNodes(intptr_t gluObj);
TAVORO_EXPORT void PrintCallbackEntry(const char *label, const CallbackEntry *entry);
TAVORO_EXPORT void PrintCallbackNode(const char *label, const CallbackNode *node);

// The first node of the list, for inspection.
TAVORO_EXPORT CallbackNode *FirstCallbackNode(void);

}  // extern "C"
