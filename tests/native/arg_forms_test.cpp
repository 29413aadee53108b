// The argument forms of jni/args: their checks as plain numbers, the
// exceptions a failed check becomes, and each form with a real VM (and, in
// the sanitized build, AddressSanitizer watching the native side).
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/generated/gl_domains.h"
#include "jni/args/arg_domains.h"
#include "jni/args/arg_refuse.h"
#include "jni/args/arg_status.h"
#include "jni/args/array_copy.h"
#include "jni/args/array_kept.h"
#include "jni/args/array_pins.h"
#include "jni/args/buffer_forms.h"
#include "jni/args/java_calls.h"
#include "jni/args/string_forms.h"
#include "jni/jnitools.h"
#include "native/jni_recording.h"
#include "support/capture.h"
#include "support/jvm.h"

namespace {
// The pending exception's class and message, cleared; empty when none.
std::string taken_exception(JNIEnv *env)
{
    jthrowable t = env->ExceptionOccurred();
    if (!t)
        return "";
    env->ExceptionClear();
    jclass c = env->GetObjectClass(t);
    jmethodID name = env->GetMethodID(env->FindClass("java/lang/Class"), "getName", "()Ljava/lang/String;");
    jmethodID message = env->GetMethodID(env->FindClass("java/lang/Throwable"), "getMessage", "()Ljava/lang/String;");
    auto text = [env](jobject s) {
        env->ExceptionCheck();
        if (!s)
            return std::string("null");
        const char *chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
        std::string r(chars);
        env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
        return r;
    };
    return text(env->CallObjectMethod(c, name)) + ": " + text(env->CallObjectMethod(t, message));
}

// A direct ByteBuffer over the memory, or an IntBuffer view of it, at an
// element position.
jobject direct_at(JNIEnv *env, void *memory, jlong bytes, jint position, bool ints = false)
{
    jobject b = env->NewDirectByteBuffer(memory, bytes);
    if (ints) {
        jmethodID view = env->GetMethodID(env->FindClass("java/nio/ByteBuffer"), "asIntBuffer", "()Ljava/nio/IntBuffer;");
        b = env->CallObjectMethod(b, view);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    jmethodID at = env->GetMethodID(env->FindClass("java/nio/Buffer"), "position", "(I)Ljava/nio/Buffer;");
    env->CallObjectMethod(b, at, position);
    EXPECT_FALSE(env->ExceptionCheck());
    return b;
}
}  // namespace

TEST(ArgForms, ABufferFromItsPositionAndRoomForAnyAnswer)
{
    JNIEnv *env = test_env();
    alignas(8) unsigned char memory[64] = {};
    jobject b = direct_at(env, memory, 64, 8);
    {
        DirectBuffer fits(56, 1, true);
        ASSERT_TRUE(fits.check(env, b, false, false, "f", "a"));
        EXPECT_EQ(fits.data(), memory + 8);
        DirectBuffer over(57, 1, true);
        EXPECT_FALSE(over.check(env, b, false, false, "f", "a"));
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: a needs 57 bytes, has 56");
    }
    jobject ints = direct_at(env, memory, 64, 2, true);
    {
        // GL writes three ints into the room; they land at the position.
        DirectBuffer any(-1, 4, false);
        ASSERT_TRUE(any.check(env, ints, false, true, "f", "a"));
        ASSERT_NE(any.data(), memory + 8);
        const int32_t answer[3] = {7, 8, 9};
        memcpy(any.data(), answer, sizeof answer);
        any.write(env, "f", "a");
        EXPECT_EQ(taken_exception(env), "");
        EXPECT_EQ(memcmp(memory + 8, answer, sizeof answer), 0);
    }
    {
        // More than the buffer holds: refused, the buffer untouched.
        memset(memory, 0, sizeof memory);
        DirectBuffer any(-1, 4, false);
        ASSERT_TRUE(any.check(env, ints, false, true, "f", "a"));
        memset(any.data(), 1, 80);
        any.write(env, "f", "a");
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: a needs 20 elements, has 14");
        EXPECT_EQ(memory[8], 0);
    }
    jclass byte_buffer = env->FindClass("java/nio/ByteBuffer");
    jobject heap = env->CallStaticObjectMethod(byte_buffer, env->GetStaticMethodID(byte_buffer, "allocate",
                                                                                  "(I)Ljava/nio/ByteBuffer;"), 64);
    ASSERT_FALSE(env->ExceptionCheck());
    DirectBuffer h(1, 1, true);
    EXPECT_FALSE(h.check(env, heap, false, false, "f", "a"));
    EXPECT_EQ(taken_exception(env), "java.lang.IllegalArgumentException: f: a is not a direct buffer");
    // A read-only view GL would write into is refused, of any count; GL may
    // read one.
    jobject read_only = env->CallObjectMethod(
        direct_at(env, memory, 64, 0), env->GetMethodID(byte_buffer, "asReadOnlyBuffer", "()Ljava/nio/ByteBuffer;"));
    ASSERT_FALSE(env->ExceptionCheck());
    for (int64_t count : {int64_t(4), int64_t(-1), int64_t(0)}) {
        DirectBuffer out(count, 1, true);
        EXPECT_FALSE(out.check(env, read_only, true, true, "f", "a")) << count;
        EXPECT_EQ(taken_exception(env), "java.nio.ReadOnlyBufferException: f: a is a read-only buffer");
    }
    DirectBuffer in(4, 1, true);
    ASSERT_TRUE(in.check(env, read_only, false, false, "f", "a"));
    EXPECT_EQ(in.data(), memory);
}

TEST(ArgForms, AStringTableHoldsCountsAndLengthsToTheStrings)
{
    JNIEnv *env = test_env();
    jobjectArray strings = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
    env->SetObjectArrayElement(strings, 0, jstr("abcdef"));
    env->SetObjectArrayElement(strings, 1, jstr("xyz"));
    jintArray lengths = env->NewIntArray(2);
    const jint fit[2] = {3, -1};
    env->SetIntArrayRegion(lengths, 0, 2, fit);
    {
        StringTable t;
        ASSERT_TRUE(t.fetch(env, strings, 2, lengths, "f", "string"));
        EXPECT_STREQ(t.table()[1], "xyz");
        EXPECT_EQ(t.lengths()[0], 3);
    }
    const struct {
        int64_t count;
        jint first_length;
        const char *refusal;
    } cases[] = {
        {3, 3, "java.lang.ArrayIndexOutOfBoundsException: f: string needs 3 elements, has 2"},
        {2, 7, "java.lang.ArrayIndexOutOfBoundsException: f: string[0] needs 7 bytes, has 6"},
    };
    for (const auto &c : cases) {
        env->SetIntArrayRegion(lengths, 0, 1, &c.first_length);
        StringTable t;
        EXPECT_FALSE(t.fetch(env, strings, c.count, lengths, "f", "string"));
        EXPECT_EQ(taken_exception(env), c.refusal);
    }
    env->SetObjectArrayElement(strings, 1, nullptr);
    StringTable t;
    EXPECT_FALSE(t.fetch(env, strings, 2, nullptr, "f", "string"));
    EXPECT_EQ(taken_exception(env), "java.lang.NullPointerException: f: string[1] is null");
}

TEST(ArgForms, TextResultsAndAddressTables)
{
    JNIEnv *env = test_env();
    {
        TextResult text(16);
        ASSERT_TRUE(text.check(env));
        memcpy(text.chars(), "log \xff", 5);
        *text.length() = 5;
        jstring s = text.result(env);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(env->GetStringLength(s), 5);
        jchar last;
        env->GetStringRegion(s, 4, 1, &last);
        EXPECT_EQ(last, 0xFFFD) << "a byte that is no UTF-8";
    }
    {
        TextResult big(4096);  // beyond its own room
        ASSERT_TRUE(big.check(env));
        memset(big.chars(), 'a', 4095);
        jstring s = big.result(env);  // GL reported no length: up to the terminator
        EXPECT_EQ(env->GetStringLength(s), 4095);
    }
    jlongArray a = env->NewLongArray(2);
    const jlong in[2] = {5, 6};
    env->SetLongArrayRegion(a, 0, 2, in);
    AddressTable offsets;
    ASSERT_TRUE(offsets.fetch(env, a, 2, false, false, "f", "indices"));
    EXPECT_EQ(offsets.table()[1], reinterpret_cast<void *>(6));
    AddressTable out;
    ASSERT_TRUE(out.fetch(env, a, 1, true, false, "f", "params"));
    out.table()[0] = reinterpret_cast<void *>(0xFA00);
    out.store(env, a);
    jlong got[2];
    env->GetLongArrayRegion(a, 0, 2, got);
    EXPECT_EQ(got[0], 0xFA00);
    EXPECT_EQ(got[1], 6);
    AddressTable short_table;
    EXPECT_FALSE(short_table.fetch(env, a, 3, false, false, "f", "indices"));
    EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: indices needs 3 elements, has 2");
}

// Every check as numbers in and a status out, and the exception the JNI
// side makes of each status: the texts the natives have always thrown.
TEST(ArgForms, EachCheckGivesItsStatusAndTheJniSideItsException)
{
    const struct {
        ArgStatus status;
        const char *thrown;  // "" for a status that passes
    } cases[] = {
        {check_elements(true, 4, 16, false, "data"),
         "java.lang.ArrayIndexOutOfBoundsException: f: data needs 16 elements, has 4"},
        {check_elements(true, 16, 16, false, "data"), ""},
        {check_elements(false, 0, 16, false, "data"), "java.lang.NullPointerException: f: data is null"},
        {check_elements(false, 0, 16, true, "data"), ""},
        {check_elements(false, 0, 0, false, "data"), ""},   // GL reads nothing
        {check_elements(true, 0, -1, false, "data"), ""},   // the count is GL's to tell
        {check_bytes(true, 3, 4, 13, false, "pixels"),
         "java.lang.ArrayIndexOutOfBoundsException: f: pixels needs 13 bytes, has 12"},
        {check_bytes(true, 3, 4, 12, false, "pixels"), ""},
        {check_bytes(true, int64_t(1) << 30, 8, int64_t(1) << 33, false, "pixels"), ""},  // no 32-bit overflow
        {check_present(false, "knots"), "java.lang.NullPointerException: f: knots is null"},
        {check_buffer(0, ARG_NULL_BUFFER, 4, false, 3, false, "params"),
         "java.lang.NullPointerException: f: params is null"},
        {check_buffer(0, ARG_NULL_BUFFER, 4, false, 0, false, "params"), ""},
        {check_buffer(0, ARG_NULL_BUFFER, 4, false, -1, false, "params"),
         "java.lang.NullPointerException: f: params is null"},
        {check_buffer(0x1000, ARG_NOT_DIRECT, 4, false, 3, false, "params"),
         "java.lang.IllegalArgumentException: f: params is not a direct buffer"},
        {check_buffer(0x1000, 2, 4, false, 3, false, "params"),
         "java.lang.ArrayIndexOutOfBoundsException: f: params needs 3 elements, has 2"},
        {check_buffer(0x1000, 2, 4, true, 9, false, "data"),
         "java.lang.ArrayIndexOutOfBoundsException: f: data needs 9 bytes, has 8"},
        {check_buffer(0x1000, 2, 4, true, 8, false, "data"), ""},
        {check_buffer(0x1000, 0, 4, false, ARG_KEPT, false, "pointer"), ""},
        {check_buffer(0, ARG_READ_ONLY, 4, false, 3, false, "params"),
         "java.nio.ReadOnlyBufferException: f: params is a read-only buffer"},
        {check_buffer(0, ARG_READ_ONLY, 4, false, -1, true, "params"),
         "java.nio.ReadOnlyBufferException: f: params is a read-only buffer"},
        {check_string(true, 6, 7, false, "string", 0),
         "java.lang.ArrayIndexOutOfBoundsException: f: string[0] needs 7 bytes, has 6"},
        {check_string(true, 6, -1, false, "string"), ""},
        {check_string(false, 0, -1, false, "name"), "java.lang.NullPointerException: f: name is null"},
        {check_written(20, 14, false, "a"),
         "java.lang.ArrayIndexOutOfBoundsException: f: a needs 20 elements, has 14"},
        {arg_fault(ArgFault::UnknownSize, "pointer"),
         "java.lang.UnsupportedOperationException: f: the library does not know how much GL reads or writes "
         "through pointer"},
        {check_handle(false, -3, "quadric"), "java.lang.IllegalArgumentException: f: -3 is not a live quadric"},
        {check_handle(true, 7, "quadric"), ""},
        {arg_no_memory("a copy", 4096), "java.lang.OutOfMemoryError: no memory for a copy of 4096 bytes"},
        {arg_no_memory("a copy of the array"), "java.lang.OutOfMemoryError: no memory for a copy of the array"},
        // Domains: the value, and the context's limit where the rule has one.
        {domain_nonneg(-1, "count"), "java.lang.IllegalArgumentException: f: count is -1: it may not be negative"},
        {domain_nonneg(0, "count"), ""},
        {domain_length(-1, "namelen"), ""},
        {domain_length(-2, "namelen"),
         "java.lang.IllegalArgumentException: f: namelen is -2: a length, or -1 for up to the terminator"},
        {domain_object(0, "texture"), "java.lang.IllegalArgumentException: f: texture is 0: the command needs an object"},
        {domain_object(-1, "texture"), ""},  // GLuint 2^32 - 1
        {domain_index(15, 16, "index"), ""},
        {domain_index(16, 16, "index"), "java.lang.IllegalArgumentException: f: index is 16: the context's limit is 16"},
        {domain_index(-1, 16, "index"), "java.lang.IllegalArgumentException: f: index is -1: the context's limit is 16"},
        {domain_range(6, 2, 8, "first"), ""},
        {domain_range(7, 2, 8, "first"),
         "java.lang.IllegalArgumentException: f: first is 7: with the count after it, past the limit 8"},
        {domain_range(-1, 1, DOMAIN_INT_MAX, "first"),
         "java.lang.IllegalArgumentException: f: first is -1: with the count after it, past the limit 2147483647"},
        {domain_range(3, -1, 8, "first"), ""},  // the count's own rule refuses it
        {domain_unit(0x84C0 + 7, 8, "texunit"), ""},
        {domain_unit(0x84C0 + 8, 8, "texunit"),
         "java.lang.IllegalArgumentException: f: texunit is 0x84C8: not GL_TEXTURE0 to GL_TEXTURE7 of this context"},
        {domain_unit(3, 8, "texunit"),
         "java.lang.IllegalArgumentException: f: texunit is 0x3: not GL_TEXTURE0 to GL_TEXTURE7 of this context"},
        {domain_offset(INT64_MAX - 4, 4, "offset"), ""},
        {domain_offset(INT64_MAX - 3, 4, "offset"), "java.lang.IllegalArgumentException: f: offset is "
                                                    "9223372036854775804: with the size 4 after it, past the largest offset"},
        {domain_offset(-8, 4, "offset"),
         "java.lang.IllegalArgumentException: f: offset is -8: with the size 4 after it, past the largest offset"},
        {domain_texture_target(0x0DE1, "target"), ""},
        {domain_texture_target(3, "target"), "java.lang.IllegalArgumentException: f: target is 0x0003: not a texture target"},
        {domain_pname(false, 0x9599, "pname"), "java.lang.IllegalArgumentException: f: pname is 0x9599: a pname of a "
                                               "feature this context does not offer"},
        // A command's rules in order: the first failed one.
        {domains_glBindTextures(DomainLimits(), 2, -1),
         "java.lang.IllegalArgumentException: f: count is -1: it may not be negative"},
        {domains_glBindTextures(DomainLimits(), 7, 2),
         "java.lang.IllegalArgumentException: f: first is 7: with the count after it, past the limit 8"},
        {domains_glCopyNamedBufferSubData(0, INT64_MAX, 1), "java.lang.IllegalArgumentException: f: writeOffset is "
                                                            "9223372036854775807: with the size 1 after it, past the largest offset"},
    };
    JNIEnv *env = test_env();
    int row = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(c.status.ok(), *c.thrown == '\0') << "row " << row;
        EXPECT_EQ(arg_pass(env, "f", c.status), c.status.ok()) << "row " << row;
        EXPECT_EQ(taken_exception(env), c.thrown) << "row " << row;
        row++;
    }
    // The common case of the buffer natives: no status at all.
    const struct {
        int64_t address, remaining, width, count;
        bool fits, fits_bytes;
    } fits[] = {
        {0x1000, 4, 4, 4, true, true},   {0x1000, 3, 4, 4, false, true}, {0x1000, 4, 4, 17, false, false},
        {0, 4, 4, 4, false, false},      {0x1000, 4, 4, -1, false, false}, {0x1000, 4, 0, 4, true, true},
        {0x1000, ARG_READ_ONLY, 4, 0, false, false},
    };
    for (const auto &f : fits) {
        EXPECT_EQ(buffer_fits(f.address, f.remaining, f.count), f.fits) << f.remaining << " for " << f.count;
        EXPECT_EQ(buffer_fits_bytes(f.address, f.remaining, f.width, f.count), f.fits_bytes)
            << f.remaining << " of " << f.width << " for " << f.count;
    }
}

// A call's pins are released in the order they were made, inputs with
// JNI_ABORT and outputs with 0, whichever way the native leaves: by
// release(), at the end of the scope, or when a later pin is refused.
TEST(ArgForms, PinsAreReleasedInTheirOrderOnEveryWayOut)
{
    RecordingEnv r;
    JNIEnv *env = test_env();
    jintArray a = env->NewIntArray(4), b = env->NewIntArray(4);
    jobjectArray outer = env->NewObjectArray(2, env->FindClass("[B"), nullptr);
    jbyteArray inner0 = env->NewByteArray(2), inner1 = env->NewByteArray(2);
    env->SetObjectArrayElement(outer, 0, inner0);
    env->SetObjectArrayElement(outer, 1, inner1);
    auto sequence = []() {
        std::string s;
        for (const PinEvent &e : events)
            s += e.what + (e.what == "release" ? (e.mode == JNI_ABORT ? "/abort " : "/0 ") : " ");
        return s;
    };
    // 0: released by the native, 1: at the end of the scope, 2: a pin refused.
    for (int way = 0; way < 3; way++) {
        events.clear();
        {
            ArrayTable t;
            ASSERT_TRUE(t.fetch(&r.env, outer));
            ArrayPins<4> pins(&r.env);
            jint *pa, *pb;
            const void *none;
            ASSERT_TRUE(pins.in(a, pa));
            ASSERT_TRUE(pins.out(nullptr, none));
            EXPECT_EQ(none, nullptr) << "a null array is neither pinned nor released";
            ASSERT_TRUE(pins.table(t));
            if (way == 2)
                pins_left = 0;
            EXPECT_EQ(pins.out(b, pb), way != 2);
            if (way == 2) {
                EXPECT_TRUE(env->ExceptionCheck()) << "the VM's exception stays pending";
                env->ExceptionClear();
                pins_left = 1000;
            }
            if (way == 0)
                pins.release();
        }
        // Four pins asked for each way, the refused one included: a, the
        // table's two inner arrays, b.  Each release names its pin's array
        // (the table's references are gone by now: compared as handles).
        const size_t pins = 4, releases = way == 2 ? 3 : 4;
        ASSERT_EQ(events.size(), pins + releases) << sequence();
        EXPECT_TRUE(env->IsSameObject(events[0].array, a));
        EXPECT_TRUE(env->IsSameObject(events[3].array, b));
        for (size_t i = 0; i < releases; i++) {
            const PinEvent &e = events[pins + i];
            EXPECT_EQ(e.what, "release") << "way " << way << ": " << sequence();
            EXPECT_EQ(e.array, events[i].array) << "way " << way << ", release " << i;
            EXPECT_EQ(e.mode, i == 3 ? 0 : JNI_ABORT) << "way " << way << ", release " << i;
        }
        for (size_t i = 0; i < pins; i++)
            EXPECT_EQ(events[i].mode, 0) << "GL's pins ask for no copy flag";
    }
}

// A pin with a copy report asks for the copy flag and reports the first
// copy of its flag once, until the reports are armed again; a staged copy
// is reported alike, holds the array padded with zeros, and goes back only
// when no exception is pending.
TEST(ArgForms, CopyReportsAndStagedCopies)
{
    JNIEnv *env = test_env();
    jintArray a = env->NewIntArray(3);
    const jint values[3] = {1, 2, 3};
    env->SetIntArrayRegion(a, 0, 3, values);
    jboolean copies = JNI_FALSE;
    env->ReleasePrimitiveArrayCritical(a, env->GetPrimitiveArrayCritical(a, &copies), JNI_ABORT);
    const std::string report = copies ? "COPY by f arg: a" : "";
    arg_copy_reports_reset();
    bool flag = false;
    capture_start();
    for (int i = 0; i < 2; i++) {
        ArrayPins<1> pins(env);
        jint *p;
        ASSERT_TRUE(pins.in(a, p, &flag, "COPY by f arg: a"));
        EXPECT_EQ(p[2], 3);
    }
    EXPECT_EQ(capture_end().first, report) << "once per flag";
    arg_copy_reports_reset();
    capture_start();
    {
        StagedArray s;
        ASSERT_TRUE(s.stage(env, a, sizeof(jint), 20, 1, &flag, "COPY by f arg: a"));
        const jint *p = static_cast<const jint *>(s.data());
        EXPECT_EQ(p[2], 3);
        EXPECT_EQ(p[3], 0);
        EXPECT_EQ(p[4], 0);
        EXPECT_EQ(static_cast<const char *>(s.data())[20], 0) << "the pad after the minimum";
        static_cast<jint *>(s.data())[0] = 7;
        s.write_back(env);
    }
    EXPECT_EQ(capture_end().first, report) << "armed again";
    jint got[3];
    env->GetIntArrayRegion(a, 0, 3, got);
    EXPECT_EQ(got[0], 7);
    {
        StagedArray s;
        ASSERT_TRUE(s.stage(env, a, sizeof(jint), 0, 0, nullptr, nullptr));
        static_cast<jint *>(s.data())[0] = 9;
        env->ThrowNew(env->FindClass("java/lang/RuntimeException"), "from a callback");
        s.write_back(env);
    }
    EXPECT_EQ(taken_exception(env), "java.lang.RuntimeException: from a callback");
    env->GetIntArrayRegion(a, 0, 3, got);
    EXPECT_EQ(got[0], 7) << "a callback's exception leaves the array as it was";
    StagedArray none;
    EXPECT_TRUE(none.stage(env, nullptr, 4, 16, 0, nullptr, nullptr));
    EXPECT_EQ(none.data(), nullptr);
}

// The native copy of a small array: one region copy both checks and reads
// an input; an output of a count the tables do not know is refused when
// GL wrote more than the Java array holds, and left alone when Java code
// GL called threw.
TEST(ArgForms, NativeCopiesOfSmallArrays)
{
    JNIEnv *env = test_env();
    const struct {
        jsize length;
        int64_t count;
        bool nullable;
        const char *thrown;
    } takes[] = {
        {4, 4, false, ""},
        {3, 4, false, "java.lang.ArrayIndexOutOfBoundsException: f: params needs 4 elements, has 3"},
        {-1, 4, false, "java.lang.NullPointerException: f: params is null"},
        {-1, 4, true, ""},
        {2, 0, false, ""},
        {40, -1, false, ""},
    };
    for (const auto &t : takes) {
        jfloatArray a = t.length >= 0 ? env->NewFloatArray(t.length) : nullptr;
        if (a) {
            std::vector<jfloat> v(size_t(t.length), 0.5f);
            env->SetFloatArrayRegion(a, 0, t.length, v.data());
        }
        ArrayCopy<jfloat, 4> c(t.count);
        EXPECT_EQ(c.take(env, a, t.nullable, "f", "params"), *t.thrown == '\0') << t.length << " for " << t.count;
        EXPECT_EQ(taken_exception(env), t.thrown) << t.length << " for " << t.count;
        if (*t.thrown == '\0' && a && t.count != 0) {
            EXPECT_EQ(c.data()[0], 0.5f);
        }
    }
    jintArray out = env->NewIntArray(3);
    {
        ArrayCopy<jint, 16> c(-1);
        ASSERT_TRUE(c.check(env, out, false, "f", "data"));
        c.mark();
        for (int i = 0; i < 5; i++)
            c.data()[i] = i;
        c.write(env, out, "f", "data");
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: data needs 5 elements, has 3");
    }
    {
        ArrayCopy<jint, 16> c(3);
        ASSERT_TRUE(c.check(env, out, false, "f", "data"));
        for (int i = 0; i < 3; i++)
            c.data()[i] = 40 + i;
        arg_java_listeners++;
        env->ThrowNew(env->FindClass("java/lang/RuntimeException"), "from a listener");
        c.write(env, out, "f", "data");
        arg_java_listeners--;
        EXPECT_EQ(taken_exception(env), "java.lang.RuntimeException: from a listener");
        jint got[3];
        env->GetIntArrayRegion(out, 0, 3, got);
        EXPECT_EQ(got[0], 0) << "the array stays as it was";
        c.write(env, out, "f", "data");
        env->GetIntArrayRegion(out, 0, 3, got);
        EXPECT_EQ(got[2], 42);
    }
    // From an offset (GL46's offset forms): the elements Java counted from it
    // are checked, read and written, and nothing before it.
    jintArray ranged = env->NewIntArray(8);
    const jint start[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    env->SetIntArrayRegion(ranged, 0, 8, start);
    {
        ArrayCopy<jint, 4> c(4, 5, 3);
        EXPECT_FALSE(c.check(env, ranged, false, "f", "data"));
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: data needs 4 elements, has 3");
        ArrayCopy<jint, 4> in(2, 5, 3);
        ASSERT_TRUE(in.check(env, ranged, false, "f", "data"));
        in.read(env, ranged);
        EXPECT_EQ(in.data()[0], 6);
        EXPECT_EQ(in.data()[1], 7);
        in.data()[0] = 60;
        in.write(env, ranged, "f", "data");
    }
    {
        // Untyped data counts bytes: 4 bytes at int 7, of the 8 bytes from int 6 on.
        ArrayCopy<char, 16> c(4, 7, 1);
        ASSERT_TRUE(c.check(env, ranged, false, "f", "data", 4));
        const jint eighty = 80;
        memcpy(c.data(), &eighty, sizeof eighty);
        c.write(env, ranged, "f", "data");
        // An answer of unknown size past the elements from the offset is refused.
        ArrayCopy<jint, 0> any(-1, 6, 2);
        ASSERT_TRUE(any.check(env, ranged, false, "f", "data"));
        any.mark();
        for (int i = 0; i < 3; i++)
            any.data()[i] = 90 + i;
        any.write(env, ranged, "f", "data");
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: data needs 3 elements, has 2");
    }
    jint now[8];
    env->GetIntArrayRegion(ranged, 0, 8, now);
    const jint expected[8] = {1, 2, 3, 4, 5, 60, 7, 80};
    EXPECT_EQ(memcmp(now, expected, sizeof now), 0) << "only elements 5 and 7 were written";
}

namespace {
// Storage kept for the test's length, filled with what no copy writes: the
// padding must come from the copy.
void *kept_room(void *owner, size_t bytes)
{
    auto *blocks = static_cast<std::vector<std::vector<unsigned char>> *>(owner);
    blocks->emplace_back(bytes, 0xEE);
    return blocks->back().data();
}
void *no_room(void *, size_t) { return nullptr; }
}  // namespace

// A kept copy holds what the native side reads: a fixed count padded with
// zeros past a short array, or the whole array; no room is refused.
TEST(ArgForms, KeptCopiesHoldWhatIsRead)
{
    JNIEnv *env = test_env();
    jdoubleArray a = env->NewDoubleArray(2);
    const jdouble values[2] = {1.5, 2.5};
    env->SetDoubleArrayRegion(a, 0, 2, values);
    std::vector<std::vector<unsigned char>> blocks;
    const KeptRoom room = {kept_room, &blocks, "tessellator data"};
    const struct {
        jsize reads;
        std::vector<jdouble> kept;
    } cases[] = {{4, {1.5, 2.5, 0.0, 0.0}}, {3, {1.5, 2.5, 0.0}}, {2, {1.5, 2.5}}, {1, {1.5}}, {0, {1.5, 2.5}}};
    for (const auto &c : cases) {
        void *kept = nullptr;
        ASSERT_TRUE(array_keep(env, a, JNITOOLS_T_NONE, c.reads, room, kept)) << c.reads;
        EXPECT_EQ(taken_exception(env), "") << "a short array is no error: " << c.reads;
        EXPECT_EQ(std::vector<jdouble>(static_cast<jdouble *>(kept), static_cast<jdouble *>(kept) + c.kept.size()),
                  c.kept) << c.reads;
    }
    void *kept = &blocks;
    EXPECT_TRUE(array_keep(env, nullptr, JNITOOLS_T_DOUBLE_ARRAY, 3, room, kept));
    EXPECT_EQ(kept, nullptr);
    EXPECT_FALSE(array_keep(env, a, JNITOOLS_T_DOUBLE_ARRAY, 3, {no_room, nullptr, "tessellator data"}, kept));
    EXPECT_EQ(taken_exception(env), "java.lang.OutOfMemoryError: no memory for tessellator data");
}

// A query's text as a Java String: its bytes as they are or the fallback,
// or converted from UTF-8; nothing while Java code GL called left an
// exception pending.
TEST(ArgForms, TextOfAQuery)
{
    JNIEnv *env = test_env();
    auto text = [env](jstring s) {
        if (!s)
            return std::string("(null)");
        const char *chars = env->GetStringUTFChars(s, nullptr);
        std::string r(chars);
        env->ReleaseStringUTFChars(s, chars);
        return r;
    };
    EXPECT_EQ(text(string_result(env, "Mesa", "none")), "Mesa");
    EXPECT_EQ(text(string_result(env, nullptr, "none")), "none");
    EXPECT_EQ(text(utf8_result(env, "log")), "log");
    EXPECT_EQ(text(utf8_result(env, nullptr)), "(null)");
    jstring odd = utf8_result(env, "a\xff");
    ASSERT_NE(odd, nullptr);
    jchar second;
    env->GetStringRegion(odd, 1, 1, &second);
    EXPECT_EQ(second, 0xFFFD);
    arg_java_listeners++;
    env->ThrowNew(env->FindClass("java/lang/RuntimeException"), "from a listener");
    EXPECT_EQ(string_result(env, "Mesa", "none"), nullptr);
    EXPECT_EQ(utf8_result(env, "log"), nullptr);
    arg_java_listeners--;
    EXPECT_EQ(taken_exception(env), "java.lang.RuntimeException: from a listener");
}
