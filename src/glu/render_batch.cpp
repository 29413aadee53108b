// A run ends before the first call it cannot take as the single path would
// deliver it: a registration whose method is missing, whose arguments are
// of the wrong types or that Java cannot call through a handle; an array
// over memory of unknown or short size (the single path pads and clips
// those); an array type other than the run's; memory seen before with
// another count. The single path then delivers that call, with its errors.
#include "glu/render_batch.h"

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "jni/current_context.h"
#include "jni/jni_arrays.h"
#include "jni/jni_handle.h"
#include "jni/jnitools.h"

namespace {

const int kFirstKind = 100100, kKinds = 12;
const size_t kMaxRun = 4096;
const size_t kMaxStoreBytes = 16u << 20;
const int kOperands = 6, kZeros = -1, kNone = -2;
// kRenderKinds' entry of a render kind, by which - kFirstKind.
const int kKindIndex[kKinds] = {0, 1, 2, -1, 3, -1, 4, 5, 6, -1, 7, -1};

// What the Java loop asks after each callback; bound to its class when
// that is found, however the library was loaded.
jboolean JNICALL unchanged(JNIEnv *, jclass, jlong generation, jlong context)
{
    return callback_generation() == static_cast<unsigned long>(generation) &&
                   jni_handle(current_gl_context()) == context
               ? JNI_TRUE
               : JNI_FALSE;
}

// The Java side, found once: 1 found, -1 not there (the single path
// serves every call).
std::atomic<int> java_state;
std::mutex java_lock;
jclass batch_class, handle_class, object_class;
jmethodID deliver_mid, adapt_mid;

jclass global_class(JNIEnv *env, const char *name)
{
    jclass local = env->FindClass(name);
    if (!local)
        return nullptr;
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

bool java_side(JNIEnv *env)
{
    int state = java_state.load(std::memory_order_acquire);
    if (state != 0)
        return state > 0;
    std::lock_guard<std::mutex> hold(java_lock);
    if ((state = java_state.load(std::memory_order_acquire)) != 0)
        return state > 0;
    batch_class = global_class(env, "tavoro/GLURenderBatch");
    handle_class = batch_class ? global_class(env, "java/lang/invoke/MethodHandle") : nullptr;
    object_class = handle_class ? global_class(env, "java/lang/Object") : nullptr;
    if (object_class) {
        deliver_mid = env->GetStaticMethodID(batch_class, "deliver",
                                             "([Ljava/lang/invoke/MethodHandle;[Ljava/lang/Object;[II"
                                             "Ljava/lang/Object;JJ)I");
        adapt_mid = deliver_mid ? env->GetStaticMethodID(batch_class, "adapt",
                                                         "(Ljava/lang/reflect/Method;ZI)"
                                                         "Ljava/lang/invoke/MethodHandle;")
                                : nullptr;
    }
    JNINativeMethod native = {const_cast<char *>("unchanged"), const_cast<char *>("(JJ)Z"),
                              reinterpret_cast<void *>(&unchanged)};
    bool ok = adapt_mid && env->RegisterNatives(batch_class, &native, 1) == JNI_OK;
    env->ExceptionClear();
    state = ok ? 1 : -1;
    java_state.store(state, std::memory_order_release);
    return state > 0;
}

// The target's method as a handle, made at its first run; NULL when Java
// cannot call it that way (for now, while another thread makes it).
jobject handle_of(JNIEnv *env, CallbackTarget *t, const RenderKind &k)
{
    int state = t->batch.load(std::memory_order_acquire);
    if (state != 0)
        return state == 1 ? t->handle : nullptr;
    if (!t->batch.compare_exchange_strong(state, 2, std::memory_order_acq_rel))
        return state == 1 ? t->handle : nullptr;
    jobject global = nullptr;
    jclass cls = env->GetObjectClass(t->obj);
    jobject method = cls ? env->ToReflectedMethod(cls, t->mid.load(std::memory_order_relaxed), JNI_FALSE) : nullptr;
    int arrays = (k.slot0 >= 0) + (k.slot1 >= 0);
    jobject h = method ? env->CallStaticObjectMethod(batch_class, adapt_mid, method, k.with_int ? JNI_TRUE : JNI_FALSE,
                                                     arrays)
                       : nullptr;
    env->ExceptionClear();
    if (h)
        global = env->NewGlobalRef(h);
    for (jobject local : {static_cast<jobject>(cls), method, h})
        if (local)
            env->DeleteLocalRef(local);
    t->handle = global;
    t->batch.store(global ? 1 : -1, std::memory_order_release);
    return global;
}

// Whether the single path would call the target's method with these
// arguments without an error of its own.
bool callable(JNIEnv *env, CallbackTarget *t, const RenderKind &k)
{
    if (t->resolved.load(std::memory_order_acquire) == 0)
        callback_resolve(env, t);
    if (t->resolved.load(std::memory_order_acquire) < 0 || t->arg_number < k.min_args)
        return false;
    if (k.with_int && t->arg_number >= 1 && t->types[0] != JNITOOLS_T_INT && t->types[0] != JNITOOLS_T_BOOLEAN)
        return false;
    const int first = k.with_int ? 1 : 0;
    const int slots[2] = {k.slot0, k.slot1};
    for (int i = 0; i < 2 && slots[i] >= 0; i++) {
        int type = t->types[first + i];
        if (type < JNITOOLS_T_BOOLEAN_ARRAY || type > JNITOOLS_T_DOUBLE_ARRAY || t->counts[slots[i]] < 0)
            return false;
    }
    return true;
}

// Native memory that the run's arrays reach, by address: one slot each, so
// a later call over the same memory sees what an earlier one left.
struct Slot {
    void *native;
    jint at;  // first element in the store
    jint count;
    size_t cell;
};

// What a run builds. Kept per thread and depth (a callback may end another
// polygon: a run inside a run), so runs reuse their buffers.
struct Run {
    std::vector<jint> ops;
    std::vector<size_t> call_of_op;
    std::vector<Slot> slots;
    std::vector<unsigned char> store;
    // Slots by address, open addressing; emptied again by `finish`.
    std::vector<const void *> keys;
    std::vector<uint32_t> key_slots;

    void start(size_t calls)
    {
        ops.clear();
        call_of_op.clear();
        slots.clear();
        store.clear();
        size_t size = 16;
        while (size < calls * 4)
            size *= 2;
        if (keys.size() < size) {
            keys.assign(size, nullptr);
            key_slots.resize(size);
        }
    }
    void finish()
    {
        for (const Slot &s : slots)
            keys[s.cell] = nullptr;
    }
    // The cell of p: found, or empty for it.
    size_t cell(const void *p) const
    {
        const size_t mask = keys.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (keys[i] && keys[i] != p)
            i = (i + 1) & mask;
        return i;
    }
};

struct RunPool {
    std::vector<Run *> runs;
    size_t depth = 0;
    ~RunPool()
    {
        for (Run *r : runs)
            delete r;
    }
};
thread_local RunPool run_pool;

// The calling thread's run for this depth, for the scope of one run.
class RunHold {
public:
    RunHold(size_t calls)
    {
        RunPool &p = run_pool;
        if (p.depth == p.runs.size())
            p.runs.push_back(new Run());
        run_ = p.runs[p.depth++];
        run_->start(calls);
    }
    ~RunHold()
    {
        run_->finish();
        run_pool.depth--;
    }
    RunHold(const RunHold &) = delete;
    RunHold &operator=(const RunHold &) = delete;
    Run &run() { return *run_; }

private:
    Run *run_;
};

struct KindUse {
    bool looked = false;
    bool usable = false;
    CallbackTarget *t = nullptr;
    bool owned = false;
    jobject handle = nullptr;
};

}  // namespace

size_t render_batch(const RenderCall *calls, size_t n, const Blocks &b)
{
    if (n > kMaxRun)
        n = kMaxRun;
    CallbackThread *ct = b.ct;
    JNIEnv *env = callback_thread_env(ct);
    if (!env || callback_exception_pending(ct, env) || !java_side(env))
        return 0;
    // Read before any lookup: a change after it stops the Java loop.
    const unsigned long generation = callback_generation();
    const jlong context = jni_handle(current_gl_context());

    KindUse uses[kKinds];
    RunHold hold(n);
    Run &run = hold.run();
    std::vector<jint> &ops = run.ops;
    std::vector<size_t> &call_of_op = run.call_of_op;
    std::vector<Slot> &slots = run.slots;
    std::vector<unsigned char> &store = run.store;
    int type = 0;
    size_t width = 0;
    size_t j = 0;
    for (; j < n; j++) {
        const RenderCall &c = calls[j];
        const RenderKind *k = &kRenderKinds[kKindIndex[c.which - kFirstKind]];
        KindUse &u = uses[c.which - kFirstKind];
        if (!u.looked) {
            CallbackStart s;
            callback_start(ct, c.which, s);
            u.looked = true;
            u.t = s.t;
            u.owned = s.owned;
            u.usable = !u.t || (callable(env, u.t, *k) && (u.handle = handle_of(env, u.t, *k)) != nullptr);
        }
        if (!u.usable)
            break;
        if (!u.t)
            continue;  // none registered: the single path calls nothing
        jint op[kOperands] = {c.which - kFirstKind, c.value, kNone, 0, kNone, 0};
        void *const natives[2] = {c.p0, c.p1};
        const int kslots[2] = {k->slot0, k->slot1};
        const int first = k->with_int ? 1 : 0;
        bool fits = true;
        for (int i = 0; fits && i < 2 && kslots[i] >= 0; i++) {
            const int t = u.t->types[first + i];
            const jint count = u.t->counts[kslots[i]];
            if (!type) {
                type = t;
                width = jni_element_width(t);
            }
            op[3 + 2 * i] = count;
            if (t != type) {
                fits = false;
            } else if (!natives[i]) {
                op[2 + 2 * i] = kZeros;
            } else {
                const size_t bytes = static_cast<size_t>(count) * width;
                const size_t have = b.size(natives[i]);
                const size_t cell = run.cell(natives[i]);
                if (have == static_cast<size_t>(-1) || have < bytes) {
                    fits = false;
                } else if (run.keys[cell]) {
                    const Slot &s = slots[run.key_slots[cell]];
                    fits = s.count == count;
                    op[2 + 2 * i] = s.at;
                } else if (store.size() + bytes > kMaxStoreBytes) {
                    fits = false;
                } else {
                    const jint at = static_cast<jint>(store.size() / width);
                    run.keys[cell] = natives[i];
                    run.key_slots[cell] = static_cast<uint32_t>(slots.size());
                    slots.push_back(Slot{natives[i], at, count, cell});
                    const unsigned char *p = static_cast<const unsigned char *>(natives[i]);
                    store.insert(store.end(), p, p + bytes);
                    op[2 + 2 * i] = at;
                }
            }
        }
        if (!fits)
            break;
        ops.insert(ops.end(), op, op + kOperands);
        call_of_op.push_back(j);
    }

    size_t done = j;
    const jint count = static_cast<jint>(call_of_op.size());
    if (count > 0) {
        jintArray jops = env->NewIntArray(static_cast<jsize>(ops.size()));
        jarray jstore = jops && type ? jnitools_new_array(env, type, static_cast<jsize>(store.size() / width)) : nullptr;
        jobjectArray handles = jops && (jstore || !type) ? env->NewObjectArray(kKinds, handle_class, nullptr) : nullptr;
        jobjectArray receivers = handles ? env->NewObjectArray(kKinds, object_class, nullptr) : nullptr;
        jint delivered = 0;
        if (receivers) {
            env->SetIntArrayRegion(jops, 0, static_cast<jsize>(ops.size()), ops.data());
            if (jstore && !store.empty())
                jnitools_set_region(env, jstore, type, 0, static_cast<jsize>(store.size() / width), store.data());
            for (int k = 0; k < kKinds; k++)
                if (uses[k].handle) {
                    env->SetObjectArrayElement(handles, k, uses[k].handle);
                    env->SetObjectArrayElement(receivers, k, uses[k].t->obj);
                }
            delivered = env->CallStaticIntMethod(batch_class, deliver_mid, handles, receivers, jops, count, jstore,
                                                 static_cast<jlong>(generation), context);
        }
        // Out of memory before the call, or a callback's exception: the
        // rest of the GLU call reaches no Java method.
        jthrowable thrown = env->ExceptionOccurred();
        if (thrown)
            env->ExceptionClear();
        if (jstore && !store.empty()) {
            jnitools_get_region(env, jstore, type, 0, static_cast<jsize>(store.size() / width), store.data());
            for (const Slot &s : slots)
                memcpy(s.native, store.data() + static_cast<size_t>(s.at) * width, static_cast<size_t>(s.count) * width);
        }
        for (jobject local : {static_cast<jobject>(jops), static_cast<jobject>(jstore), static_cast<jobject>(handles),
                              static_cast<jobject>(receivers)})
            if (local)
                env->DeleteLocalRef(local);
        if (thrown) {
            env->Throw(thrown);
            env->DeleteLocalRef(thrown);
        } else if (delivered < count) {
            // A callback changed what the rest would find: look it up again.
            done = delivered > 0 ? call_of_op[static_cast<size_t>(delivered) - 1] + 1 : call_of_op[0];
        }
        callback_left(ct, env, thrown ? 1 : 0);
    }
    for (const KindUse &u : uses)
        if (u.owned)
            callback_release(u.t);
    return done;
}
