#include "support/array_cases.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/generated/dispatch.h"
#include "support/fake.h"
#include "support/generated/length_stubs.h"
#include "support/jvm.h"

namespace {
// ---- state the size rules read ---------------------------------------------
// The answers come from the table the generated test's expected sizes are
// computed from.
void GLAPIENTRY stub_integer(GLenum pname, GLint *v) { *v = length_stub_answer(length_stub_integer, pname); }
void GLAPIENTRY stub_tex_level(GLenum, GLint, GLenum pname, GLint *v)
{
    *v = length_stub_answer(length_stub_tex_level, pname);
}
void GLAPIENTRY stub_tex_parameter(GLenum, GLenum pname, GLint *v)
{
    *v = length_stub_answer(length_stub_tex_parameter, pname);
}
// The map's order is answered here, its other queries by the fake, so that
// glGetMapiv itself can be under test.
decltype(disp__glGetMapiv) fake_get_map;
void GLAPIENTRY map_order(GLenum target, GLenum query, GLint *v)
{
    if (query != length_stub_map_order_query) {
        fake_get_map(target, query, v);
        return;
    }
    v[0] = length_stub_map_order[0];
    v[1] = length_stub_map_order[1];
}
void GLAPIENTRY stub_color_table(GLenum, GLenum pname, GLint *v)
{
    *v = length_stub_answer(length_stub_color_table, pname);
}
void GLAPIENTRY stub_histogram(GLenum, GLenum pname, GLint *v) { *v = length_stub_answer(length_stub_histogram, pname); }
void GLAPIENTRY stub_convolution(GLenum, GLenum pname, GLint *v)
{
    *v = length_stub_answer(length_stub_convolution, pname);
}
void GLAPIENTRY stub_nv_map_attrib(GLenum, GLuint, GLenum, GLint *v) { *v = length_stub_nv_map_attrib; }
void GLAPIENTRY stub_nv_program(GLuint, GLenum pname, GLint *v) { *v = length_stub_answer(length_stub_nv_program, pname); }

// Replaces one dispatch entry for the lifetime of the object. The entry is held by reference and
// its old pointer saved, so the destructor restores what was there even when a test returns early.
template <typename F>
struct Stub {
    F &entry;
    F saved;
    Stub(F &e, F stub, const char *name, const char *self) : entry(e), saved(e)
    {
        // When the entry is itself the function under test it keeps pointing at the fake, as
        // otherwise the stub would take the call and the fake's log would miss it.
        if (!self || strcmp(self, name) != 0)
            entry = stub;
    }
    ~Stub() { entry = saved; }
};
// Expects a variable called self in the enclosing scope; the entry's name is pasted into the
// object's name, so several stubs can live side by side.
#define STUB(name, fn) Stub<decltype(disp__##name)> stub_##name(disp__##name, fn, #name, self)

// ---- JNI calls that touch an array ---------------------------------------------
// A region copy that raises (out of bounds) moves nothing, so only the copies
// that succeed count.
int touches;
// The VM's own function table. The hooks forward through it, as going through env->functions would
// call the hook again.
const JNINativeInterface_ *real;
void *JNICALL pin(JNIEnv *env, jarray a, jboolean *c) { touches++; return real->GetPrimitiveArrayCritical(env, a, c); }
void count_copy(JNIEnv *env) { touches += !real->ExceptionCheck(env); }
// Defines the get and set hook for one element type, each forwarding first and counting
// afterwards, since only the finished copy shows whether it raised. Pasting makes jintArray out of
// jint.
#define REGION(Name, T)                                                                                           \
    void JNICALL get##Name(JNIEnv *env, T##Array a, jsize s, jsize n, T *p) { real->Get##Name##ArrayRegion(env, a, s, n, p); count_copy(env); } \
    void JNICALL set##Name(JNIEnv *env, T##Array a, jsize s, jsize n, const T *p) { real->Set##Name##ArrayRegion(env, a, s, n, p); count_copy(env); }
REGION(Boolean, jboolean)
REGION(Byte, jbyte)
REGION(Short, jshort)
REGION(Int, jint)
REGION(Long, jlong)
REGION(Float, jfloat)
REGION(Double, jdouble)

struct CountingEnv {
    // The JNIEnv points into this object while it lives, so the object has to outlast the calls
    // made through it.
    JNINativeInterface_ table;
    JNIEnv &env;
    CountingEnv() : env(*test_env())
    {
        real = env.functions;
        // Copying the whole table first keeps the functions that are not hooked working as before.
        table = *real;
        table.GetPrimitiveArrayCritical = pin;
#define HOOK(Name) table.Get##Name##ArrayRegion = get##Name; table.Set##Name##ArrayRegion = set##Name;
        HOOK(Boolean) HOOK(Byte) HOOK(Short) HOOK(Int) HOOK(Long) HOOK(Float) HOOK(Double)
        env.functions = &table;
        touches = 0;
    }
    ~CountingEnv() { env.functions = real; }
};

// Bytes per Java element; J and D fall through to 8.
int width(char letter)
{
    return letter == 'B' || letter == 'Z' ? 1 : letter == 'S' ? 2 : letter == 'I' || letter == 'F' ? 4 : 8;
}

}  // namespace

jarray new_array(JNIEnv *env, char letter, jsize n)
{
    switch (letter) {
    case 'B': return env->NewByteArray(n);
    case 'Z': return env->NewBooleanArray(n);
    case 'S': return env->NewShortArray(n);
    case 'I': return env->NewIntArray(n);
    case 'F': return env->NewFloatArray(n);
    case 'J': return env->NewLongArray(n);
    // D, and also a letter not listed above.
    default: return env->NewDoubleArray(n);
    }
}

namespace {
// Elements an array needs; an unchecked or empty one still gets room for
// what the fake writes (8 bytes).
jsize exact(const ArraySpec &s)
{
    // A need in bytes is rounded up to whole elements: 10 bytes in an int array give (10 + 3) / 4
    // = 3. A need in elements uses a width of 1 and stays as it is.
    const long long w = s.bytes ? width(s.letter) : 1;
    const long long n = s.need < 0 ? 16 : (s.need + w - 1) / w;
    // The 8 bytes as elements: 8 for a byte array, 2 for an int array, so a need of 1 byte element
    // still gets an array of 8.
    const long long floor = 8 / width(s.letter);
    return jsize(n < floor ? floor : n);
}

jarray make_spec(JNIEnv *env, const ArraySpec &s, jsize n)
{
    if (s.depth == 1)
        return new_array(env, s.letter, n);
    // The one-element array serves only to get the class of the inner arrays, which NewObjectArray
    // needs.
    jclass inner = env->GetObjectClass(new_array(env, s.letter, 1));
    jobjectArray outer = env->NewObjectArray(n, inner, nullptr);
    // The length under test is the outer one; inner arrays have 16 elements throughout. Each
    // leaves a local reference behind, which the caller's local frame releases.
    for (jsize i = 0; i < n; i++)
        env->SetObjectArrayElement(outer, i, new_array(env, s.letter, 16));
    return outer;
}

}  // namespace

std::string exception_message(JNIEnv *env, const char *klass)
{
    jthrowable t = env->ExceptionOccurred();
    if (!t)
        return "(no exception)";
    // Cleared before anything else, because FindClass and the calls below must not be made with an
    // exception pending.
    env->ExceptionClear();
    // A subclass of the wanted class passes too.
    if (!env->IsInstanceOf(t, env->FindClass(klass)))
        return "(another exception)";
    jclass throwable = env->FindClass("java/lang/Throwable");
    auto message = static_cast<jstring>(env->CallObjectMethod(t, env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;")));
    if (env->ExceptionCheck() || !message) {
        env->ExceptionClear();
        return "(no message)";
    }
    const char *c = env->GetStringUTFChars(message, nullptr);
    std::string s(c);
    env->ReleaseStringUTFChars(message, c);
    return s;
}

void check_lengths(const char *function, const char *self, std::initializer_list<ArraySpec> arrays,
                   void (*call)(JNIEnv *env, jarray *arrays))
{
    static bool fetched = (fetch_from_fake(), true);
    (void)fetched;
#define STUB_QUERY(name, kind) STUB(name, stub_##kind);
    LENGTH_STUBBED_QUERIES(STUB_QUERY)
#undef STUB_QUERY
    fake_get_map = disp__glGetMapiv;
    STUB(glGetMapiv, map_order);
    JNIEnv *env = test_env();
    std::vector<ArraySpec> specs(arrays);
    std::vector<jarray> a(specs.size());
    for (size_t short_one = 0; short_one < specs.size(); short_one++) {
        const ArraySpec &s = specs[short_one];
        if (s.need <= 0)
            continue;
        env->PushLocalFrame(256);
        for (size_t i = 0; i < specs.size(); i++)
            a[i] = make_spec(env, specs[i], exact(specs[i]));
        const long long w = s.bytes ? width(s.letter) : 1;
        const jsize have = jsize((s.need + w - 1) / w - 1);
        a[short_one] = make_spec(env, s, have);
        fake().reset();
        {
            CountingEnv counting;
            call(&counting.env, a.data());
            EXPECT_EQ(touches, 0) << function << ": " << s.name << " short: an array was touched";
        }
        const std::string want = std::string(function) + ": " + s.name + " needs " + std::to_string(s.need) +
                                 (s.bytes ? " bytes, has " : " elements, has ") + std::to_string(have * w);
        EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"), want);
        EXPECT_EQ(fake().calls_of(function).size(), 0u) << function << " was called with " << s.name << " short";
        env->PopLocalFrame(nullptr);
    }
    env->PushLocalFrame(256);
    for (size_t i = 0; i < specs.size(); i++)
        a[i] = make_spec(env, specs[i], exact(specs[i]));
    fake().reset();
    call(env, a.data());
    EXPECT_FALSE(env->ExceptionCheck()) << function << " with exact lengths: " << exception_message(env, "java/lang/Throwable");
    EXPECT_EQ(fake().calls_of(function).size(), 1u) << function << " with exact lengths";
    env->PopLocalFrame(nullptr);
}
