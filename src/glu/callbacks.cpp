#include "glu/callbacks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <new>
#include <unordered_map>

#include "jni/current_context.h"
#include "jni/jni_handle.h"
#include "jni/jnitools.h"
#include "log/log.h"

namespace {

struct Key {
    int which;
    int64_t gl_context;
    bool operator==(const Key &o) const { return which == o.which && gl_context == o.gl_context; }
};
struct KeyHash {
    size_t operator()(const Key &k) const
    {
        return std::hash<int64_t>()(k.gl_context * 31 + k.which);
    }
};

std::mutex lock;
CallbackNode *head, *tail;
std::unordered_map<Key, CallbackNode *, KeyHash> *by_key;
std::atomic<JavaVM *> vm;
// Bumped under the lock by every change of the registry.
std::atomic<unsigned long> generation;

// What a thread looked up inside its outermost CallbackScope, by kind.
const int kFirstKind = 100100, kKinds = 12;  // GLU_TESS_BEGIN .. GLU_TESS_COMBINE_DATA
struct Seen {
    unsigned long gen;
    int64_t gl_context;
    CallbackTarget *target;  // a reference of the thread's own; NULL: none registered
    bool valid;
};
}  // namespace

// What a thread keeps for its callbacks.
struct CallbackThread {
    int depth = 0;
    JNIEnv *env = nullptr;  // the thread's, once a callback in the scope asked
    bool pending = false;   // a Java exception, as the last trampoline left it
    int seen_count = 0;  // valid entries of seen
    Seen seen[kKinds] = {};
    // Targets looked up again after a change, still in use by callbacks
    // further up the stack: released when the outermost scope ends.
    CallbackTarget *retired[16] = {};
    int retired_count = 0;
};

namespace {

thread_local CallbackThread cache;

// Native callers may register no method name or signature.
char *copy(const char *s) { return s ? strdup(s) : nullptr; }

CallbackNode *find_node(int which, int64_t gl_context)
{
    if (!by_key)
        return nullptr;
    auto it = by_key->find(Key{which, gl_context});
    return it == by_key->end() ? nullptr : it->second;
}

CallbackNode *node_of_object(intptr_t glu_obj)
{
    for (CallbackNode *n = head; n; n = n->next)
        if (n->entry && n->entry->gluObj == glu_obj)
            return n;
    return nullptr;
}

// Empties an entry; its target is returned for release outside the lock.
CallbackTarget *clear_entry(CallbackEntry *e)
{
    CallbackTarget *t = e->target;
    memset(e, 0, sizeof *e);
    return t;
}

CallbackTarget *new_target(JNIEnv *env, jobject obj, const char *method, const char *signature, const int counts[5])
{
    CallbackTarget *t = new (std::nothrow) CallbackTarget();
    if (!t)
        return nullptr;
    t->refs.store(1);
    t->obj = obj ? env->NewGlobalRef(obj) : nullptr;
    t->method = copy(method);
    t->signature = copy(signature);
    t->arg_number = jnitoolsGetArgNumber(env, t->signature, t->method);
    memcpy(t->counts, counts, sizeof t->counts);
    t->resolved.store(0);
    t->mid.store(nullptr);
    t->batch.store(0);
    t->handle = nullptr;
    return t;
}

}  // namespace

void callback_resolve(JNIEnv *env, CallbackTarget *t)
{
    jmethodID mid = nullptr;
    if (t->obj && t->method && t->signature) {
        jclass cls = env->GetObjectClass(t->obj);
        if (cls) {
            mid = env->GetMethodID(cls, t->method, t->signature);
            env->DeleteLocalRef(cls);
        }
        if (!mid)
            env->ExceptionClear();
    }
    // A signature the VM accepted scans without an exception.
    for (int i = 0; i < 5; i++)
        t->types[i] = mid && i < t->arg_number ? jnitoolsGetJavaBasicType(env, t->signature, i, t->method) : 0;
    t->mid.store(mid, std::memory_order_relaxed);
    t->resolved.store(mid ? 1 : -1, std::memory_order_release);
}

unsigned long callback_generation()
{
    return generation.load(std::memory_order_acquire);
}

CallbackThread *callback_thread()
{
    return &cache;
}

JNIEnv *callback_thread_env(CallbackThread *ct)
{
    CallbackThread &tc = *ct;
    if (tc.env)
        return tc.env;
    JavaVM *v = vm.load(std::memory_order_acquire);
    void *env = nullptr;
    if (!v || v->GetEnv(&env, JNI_VERSION_1_2) != JNI_OK)
        return nullptr;
    // Inside a scope the thread is in a native method of the VM's: its
    // environment stays the same until the scope ends.
    if (tc.depth > 0)
        tc.env = static_cast<JNIEnv *>(env);
    return static_cast<JNIEnv *>(env);
}

JNIEnv *callback_thread_env()
{
    return callback_thread_env(&cache);
}

namespace {

// The registration with a reference taken, or NULL.
CallbackTarget *acquire(int which, int64_t gl_context)
{
    std::lock_guard<std::mutex> hold(lock);
    CallbackNode *n = find_node(which, gl_context);
    CallbackTarget *t = n ? n->entry->target : nullptr;
    if (t)
        t->refs.fetch_add(1, std::memory_order_relaxed);
    return t;
}

}  // namespace

namespace {

// What callback_use finds when the thread's scope has looked the kind up
// since the registry last changed; false when it must look again.
inline bool seen_before(CallbackThread &tc, int k, int64_t gl_context, CallbackTarget **t)
{
    if (tc.depth == 0 || k < 0 || k >= kKinds)
        return false;
    const Seen &s = tc.seen[k];
    if (!s.valid || s.gl_context != gl_context || s.gen != generation.load(std::memory_order_acquire))
        return false;
    *t = s.target;
    return true;
}

}  // namespace

CallbackTarget *callback_use(CallbackThread *ct, int which, int64_t gl_context, bool *owned)
{
    CallbackThread &tc = *ct;
    const int k = which - kFirstKind;
    CallbackTarget *t;
    if (seen_before(tc, k, gl_context, &t)) {
        *owned = false;
        return t;
    }
    if (tc.depth == 0 || k < 0 || k >= kKinds) {
        *owned = true;
        return acquire(which, gl_context);
    }
    *owned = false;
    Seen &s = tc.seen[k];
    unsigned long g;
    {
        std::lock_guard<std::mutex> hold(lock);
        g = generation.load(std::memory_order_relaxed);
        CallbackNode *n = find_node(which, gl_context);
        t = n ? n->entry->target : nullptr;
        if (t)
            t->refs.fetch_add(1, std::memory_order_relaxed);
    }
    if (s.valid && s.target == t && t) {
        t->refs.fetch_sub(1, std::memory_order_relaxed);  // the cache holds one already
    } else if (s.valid && s.target) {
        if (tc.retired_count == static_cast<int>(sizeof tc.retired / sizeof tc.retired[0])) {
            // Too many changes within one call to keep more: this reference
            // is the caller's, and the next callback looks up again.
            *owned = true;
            return t;
        }
        tc.retired[tc.retired_count++] = s.target;
    }
    if (!s.valid)
        tc.seen_count++;
    s = Seen{g, gl_context, t, true};
    return t;
}

void callback_start(CallbackThread *ct, int which, CallbackStart &s)
{
    s.ct = ct;
    s.t = nullptr;
    s.owned = false;
    s.env = callback_thread_env(ct);
    s.pending = s.env && callback_exception_pending(ct, s.env);
    if (!s.env || s.pending)
        return;
    // A kind the scope looked up before is found without a call.
    const int64_t gl_context = jni_handle(current_gl_context());
    if (!seen_before(*ct, which - kFirstKind, gl_context, &s.t))
        s.t = callback_use(ct, which, gl_context, &s.owned);
}

bool callback_exception_pending(CallbackThread *ct, JNIEnv *env)
{
    CallbackThread &tc = *ct;
    return tc.depth > 0 ? tc.pending : env->ExceptionCheck() == JNI_TRUE;
}

void callback_left(CallbackThread *ct, JNIEnv *env, int pending)
{
    CallbackThread &tc = *ct;
    if (tc.depth > 0)
        tc.pending = pending < 0 ? env->ExceptionCheck() == JNI_TRUE : pending > 0;
}

CallbackScope::CallbackScope() : ct_(&cache)
{
    CallbackThread &tc = *ct_;
    tc.depth++;
    // A native method starts without an exception pending.
    tc.pending = false;
}

CallbackScope::~CallbackScope()
{
    CallbackThread &tc = *ct_;
    if (--tc.depth > 0)
        return;
    tc.env = nullptr;
    if (tc.seen_count == 0 && tc.retired_count == 0)
        return;
    for (Seen &s : tc.seen) {
        if (s.valid)
            callback_release(s.target);
        s = Seen{};
    }
    tc.seen_count = 0;
    for (int i = 0; i < tc.retired_count; i++)
        callback_release(tc.retired[i]);
    tc.retired_count = 0;
}

void callback_release(CallbackTarget *t)
{
    if (!t || t->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (t->obj || t->handle) {
        // Deleted on whichever thread lets go last; a thread the VM does
        // not know cannot, and leaves the references.
        JNIEnv *env = callback_thread_env();
        if (env && t->obj)
            env->DeleteGlobalRef(t->obj);
        if (env && t->handle)
            env->DeleteGlobalRef(t->handle);
    }
    free(t->method);
    free(t->signature);
    delete t;
}

extern "C" {

TAVORO_EXPORT int64_t GetCurrentGLContext(void)
{
    return jni_handle(current_gl_context());
}

TAVORO_EXPORT CallbackNode *FirstCallbackNode(void)
{
    std::lock_guard<std::mutex> hold(lock);
    return head;
}

TAVORO_EXPORT CallbackNode *FindCallbackNode(int which, int64_t glContext)
{
    std::lock_guard<std::mutex> hold(lock);
    return find_node(which, glContext);
}

TAVORO_EXPORT CallbackEntry *FindCallbackEntry(int which, int64_t glContext)
{
    std::lock_guard<std::mutex> hold(lock);
    CallbackNode *n = find_node(which, glContext);
    return n ? n->entry : nullptr;
}

TAVORO_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(intptr_t gluObj)
{
    std::lock_guard<std::mutex> hold(lock);
    return node_of_object(gluObj);
}

TAVORO_EXPORT CallbackNode *LastCallbackNode(void)
{
    std::lock_guard<std::mutex> hold(lock);
    return tail;
}

TAVORO_EXPORT CallbackNode *AddCallbackNode(JNIEnv *env, jobject obj, const char *method, const char *signature,
                                            int count1, int count2, int count3, int count4, int count5,
                                            intptr_t gluObj, int which, int64_t glContext)
{
    JavaVM *v = nullptr;
    if (!vm.load(std::memory_order_acquire) && env->GetJavaVM(&v) == JNI_OK)
        vm.store(v, std::memory_order_release);
    const int counts[5] = {count1, count2, count3, count4, count5};
    // Made before the lock: it calls into the VM.
    CallbackTarget *target = new_target(env, obj, method, signature, counts);
    if (!target)
        return nullptr;  // nothing to report to: the registration is dropped
    CallbackTarget *replaced = nullptr;
    CallbackNode *result;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!by_key)
            by_key = new (std::nothrow) std::unordered_map<Key, CallbackNode *, KeyHash>();
        CallbackNode *node = find_node(which, glContext);
        result = node;
        CallbackEntry *e = nullptr;
        if (node) {
            e = node->entry;
            replaced = clear_entry(e);
        } else {
            e = static_cast<CallbackEntry *>(calloc(1, sizeof *e));
            node = static_cast<CallbackNode *>(calloc(1, sizeof *node));
            if (!e || !node || !by_key) {
                free(e);
                free(node);
                replaced = target;
                node = nullptr;
            } else {
                node->entry = e;
                result = tail;
                node->prev = tail;
                if (tail)
                    tail->next = node;
                else
                    head = node;
                tail = node;
                (*by_key)[Key{which, glContext}] = node;
            }
        }
        generation.fetch_add(1, std::memory_order_release);
        if (node) {
            e->env = env;
            e->jobj = target->obj;
            e->method = target->method;
            e->signature = target->signature;
            e->argNumber = target->arg_number;
            memcpy(e->arrayElements, counts, sizeof counts);
            e->gluObj = gluObj;
            e->which = which;
            e->glContext = glContext;
            e->target = target;
        }
    }
    callback_release(replaced);
    return result;
}

TAVORO_EXPORT int RemoveCallbackNodes(intptr_t gluObj)
{
    for (;;) {
        CallbackTarget *t;
        {
            std::lock_guard<std::mutex> hold(lock);
            CallbackNode *n = node_of_object(gluObj);
            if (!n)
                return 0;
            if (n->prev)
                n->prev->next = n->next;
            else
                head = n->next;
            if (n->next)
                n->next->prev = n->prev;
            else
                tail = n->prev;
            by_key->erase(Key{n->entry->which, n->entry->glContext});
            t = clear_entry(n->entry);
            free(n->entry);
            free(n);
            generation.fetch_add(1, std::memory_order_release);
        }
        callback_release(t);
    }
}

TAVORO_EXPORT void PrintCallbackEntry(const char *label, const CallbackEntry *e)
{
    if (!e) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "%s> NULL cbe/cbn entry\n", label);
    } else {
        log_print(LOG_OUT, LOG_NO_FLUSH, "%s> cbe entry 4 glu-obj=%ld, glx:=%ld (env=%ld, jobj=%ld)\n", label,
                  static_cast<long>(e->gluObj), static_cast<long>(static_cast<int32_t>(e->glContext)),
                  static_cast<long>(reinterpret_cast<intptr_t>(e->env)),
                  static_cast<long>(reinterpret_cast<intptr_t>(e->jobj)));
        log_print(LOG_OUT, LOG_NO_FLUSH, " which, method, argNumber, signature\n");
        log_print(LOG_OUT, LOG_NO_FLUSH, " %d %s %d: %s\n", e->which, e->method ? e->method : "(null)", e->argNumber,
                  e->signature ? e->signature : "(null)");
        log_print(LOG_OUT, LOG_NO_FLUSH, " array element number\n");
        log_print(LOG_OUT, LOG_NO_FLUSH, " %d %d %d %d %d\n", e->arrayElements[0], e->arrayElements[1],
                  e->arrayElements[2], e->arrayElements[3], e->arrayElements[4]);
    }
    log_flush(LOG_OUT, LOG_FLUSH_ALL);
}

TAVORO_EXPORT void PrintCallbackNode(const char *label, const CallbackNode *node)
{
    PrintCallbackEntry(label, node ? node->entry : nullptr);
}

}  // extern "C"
