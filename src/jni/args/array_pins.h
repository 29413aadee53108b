// Java arrays pinned for one call (JNI critical regions): pinned in
// argument order and released in the same order, inputs with JNI_ABORT and
// outputs with 0, on every way out of the native.  Outputs are always
// copied back: HotSpot under -Xcheck:jni hands out a guarded copy and
// reports no copy, so trusting the copy flag would drop what GL wrote; for
// an array that was not copied, mode 0 copies nothing.
//
// A pin may carry a copy report: the diagnostic build then asks every pin
// for the copy flag and reports the first copy of each native function and
// argument on standard output; the plain build asks only in-out pins.
#pragma once

#include <jni.h>
#include <stddef.h>

#include "jni/critical.h"

class ArrayTable;

#ifdef TAVORO_PLAIN_BUILD
#  define ARG_COPY_FLAG() static_cast<bool *>(nullptr)
#else
// A flag of its own per use site and per template instantiation.
#  define ARG_COPY_FLAG() ([]() -> bool * { static bool flag; return &flag; }())
#endif

// Pins a, asking for the copy flag when `ask`; a copy is reported once per
// flag with `report` (flag null: never).
void *arg_pin_reported(JNIEnv *env, jarray a, bool ask, bool *flag, const char *report);
// Arms every copy report again, as the library is loaded.
void arg_copy_reports_reset();

// The pins of one call.  A pin that fails releases every pin made so far,
// and so does the end of the object.  The work is out of line: a pin
// costs far more than the call.
class PinList {
public:
    PinList(const PinList &) = delete;
    PinList &operator=(const PinList &) = delete;

    // The inner arrays of a table GL reads, as inputs at this place in the
    // order.
    bool table(ArrayTable &t);
    // Before the call's results go to Java: no JNI call may come while an
    // array is pinned.
    void release()
    {
        if (n_)
            release_all();
    }

protected:
    struct Entry {
        jarray array;
        void *ptr;
        ArrayTable *table;
        bool out;
    };
    PinList(JNIEnv *env, Entry *entries, int room) : env_(env), entries_(entries), room_(room) {}
    ~PinList() { release(); }
    // A null array gives a null pointer and is neither pinned nor released;
    // false when the VM cannot pin.
    bool add(jarray a, void *&p, bool out, bool ask, bool *flag, const char *report);

#ifdef TAVORO_PLAIN_BUILD
    static constexpr bool kAskIn = false;
#else
    static constexpr bool kAskIn = true;
#endif

private:
    void release_all();
    JNIEnv *env_;
    Entry *entries_;
    int room_;
    int n_ = 0;
};

// Room for N pins.
template <int N>
class ArrayPins : public PinList {
public:
    explicit ArrayPins(JNIEnv *env) : PinList(env, entries_, N) {}

    // GL's pins: no copy flag.
    template <typename T>
    bool in(jarray a, T *&p) { return pin(a, p, false, false, nullptr, nullptr); }
    template <typename T>
    bool out(jarray a, T *&p) { return pin(a, p, true, false, nullptr, nullptr); }
    // Pins with a copy report.
    template <typename T>
    bool in(jarray a, T *&p, bool *flag, const char *report) { return pin(a, p, false, kAskIn, flag, report); }
    template <typename T>
    bool inout(jarray a, T *&p, bool *flag, const char *report) { return pin(a, p, true, true, flag, report); }

private:
    template <typename T>
    bool pin(jarray a, T *&p, bool out, bool ask, bool *flag, const char *report)
    {
        void *v = nullptr;
        const bool ok = !a || add(a, v, out, ask, flag, report);
        p = static_cast<T *>(v);
        return ok;
    }

    Entry entries_[N];
};

// A native copy of a Java array for calls that may call back into Java (no
// JNI call may happen while an array is pinned).  The copy is taken
// through a pin so that the diagnostic build reports copies alike; an
// in-out copy goes back into its array when written back, and the copy is
// freed at the end of the object.
class StagedArray {
public:
    StagedArray() = default;
    StagedArray(const StagedArray &) = delete;
    StagedArray &operator=(const StagedArray &) = delete;
    ~StagedArray();

    // Copies a (null for a null array) into a heap block of at least
    // min_bytes, zero-padded, plus pad_bytes of zeros (a NUL for strings).
    // False, with an exception pending, when out of memory or the VM
    // cannot pin.
    bool stage(JNIEnv *env, jarray a, size_t element_width, size_t min_bytes, size_t pad_bytes, bool *flag,
               const char *report);
    // The copy into its Java array, unless an exception is pending.
    void write_back(JNIEnv *env);
    void *data() const { return data_; }

private:
    jarray array_ = nullptr;
    void *data_ = nullptr;
    size_t bytes_ = 0;
};

// An array of primitive arrays given to GL as a table of element addresses.
// The inner references are fetched before anything is pinned, because no
// other JNI call may come between the first pin and the last release.
class ArrayTable {
public:
    ArrayTable() = default;
    ArrayTable(const ArrayTable &) = delete;
    ArrayTable &operator=(const ArrayTable &) = delete;
    ~ArrayTable();

    // Fetches the inner arrays; false (with an exception pending) when the
    // VM cannot give them or there is no memory for the table.
    bool fetch(JNIEnv *env, jobjectArray outer);
    // Pins every inner array; on failure the ones pinned are released.
    // Pinned arrays are released by release() or at the end of the table.
    bool pin(JNIEnv *env);
    void release(JNIEnv *env);
    // The table GL receives: null for a null outer array.
    void **addresses() { return outer_ ? ptrs_ : nullptr; }
    jsize count() const { return count_; }
    // An inner array as fetched; null for a null element.
    jarray array(jsize i) const { return refs_[i]; }

private:
    enum { kInline = 16 };
    JNIEnv *env_ = nullptr;
    jobjectArray outer_ = nullptr;
    jsize count_ = 0;
    bool pinned_ = false;
    jarray inline_refs_[kInline];
    void *inline_ptrs_[kInline];
    jarray *refs_ = inline_refs_;
    void **ptrs_ = inline_ptrs_;
};

