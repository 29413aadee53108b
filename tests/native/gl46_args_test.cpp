// The argument forms of the GL46 natives with a real VM (and, in the
// sanitized build, AddressSanitizer watching the native side).
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "gl/gl46_args.h"
#include "support/jvm.h"

namespace {
// The pending exception's class and message, cleared; empty when none.
std::string taken_exception(JNIEnv *env)
{
    jthrowable t = env->ExceptionOccurred();
    if (!t)
        return "";
    // Clearing comes before the lookups because JNI allows hardly any calls while an exception is
    // pending. The local reference t keeps the throwable usable afterwards.
    env->ExceptionClear();
    jclass c = env->GetObjectClass(t);
    jmethodID name = env->GetMethodID(env->FindClass("java/lang/Class"), "getName", "()Ljava/lang/String;");
    jmethodID message = env->GetMethodID(env->FindClass("java/lang/Throwable"), "getMessage", "()Ljava/lang/String;");
    // Turns a Java string into a std::string, with "null" for a throwable that has no message. The
    // ExceptionCheck result is ignored: the call is there because a checking VM expects one after
    // each CallObjectMethod.
    auto text = [env](jobject s) {
        env->ExceptionCheck();
        if (!s)
            return std::string("null");
        const char *chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
        std::string r(chars);
        env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
        return r;
    };
    // The tests compare this joined text as a whole, for example "java.lang.NullPointerException:
    // f: string[1] is null", so both the class and the exact wording matter.
    return text(env->CallObjectMethod(c, name)) + ": " + text(env->CallObjectMethod(t, message));
}

// A direct ByteBuffer over the memory, or an IntBuffer view of it, at an
// element position.
jobject direct_at(JNIEnv *env, void *memory, jlong bytes, jint position, bool ints = false)
{
    jobject b = env->NewDirectByteBuffer(memory, bytes);
    if (ints) {
        // After this the position counts ints instead of bytes, so position 2 of the view is byte
        // 8 of the memory.
        jmethodID view = env->GetMethodID(env->FindClass("java/nio/ByteBuffer"), "asIntBuffer", "()Ljava/nio/IntBuffer;");
        b = env->CallObjectMethod(b, view);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The method is looked up on Buffer, the common base class, so the same ID serves the
    // ByteBuffer and the IntBuffer view.
    jmethodID at = env->GetMethodID(env->FindClass("java/nio/Buffer"), "position", "(I)Ljava/nio/Buffer;");
    env->CallObjectMethod(b, at, position);
    EXPECT_FALSE(env->ExceptionCheck());
    return b;
}
}  // namespace

TEST(Gl46Args, ABufferFromItsPositionAndRoomForAnyAnswer)
{
    JNIEnv *env = test_env();
    alignas(8) unsigned char memory[64] = {};
    jobject b = direct_at(env, memory, 64, 8);
    {
        // 64 bytes less the position of 8 leave 56. A need of 56 fits exactly, and 57 is the
        // smallest that must be refused.
        Gl46Buffer fits(56, 1, true);
        ASSERT_TRUE(fits.check(env, b, false, false, "f", "a"));
        EXPECT_EQ(fits.data(), memory + 8);
        Gl46Buffer over(57, 1, true);
        EXPECT_FALSE(over.check(env, b, false, false, "f", "a"));
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: a needs 57 bytes, has 56");
    }
    // Position 2 in ints is again byte 8, with 16 - 2 = 14 elements left.
    jobject ints = direct_at(env, memory, 64, 2, true);
    {
        // GL writes three ints into the room; they land at the position.
        Gl46Buffer any(-1, 4, false);
        // With a size of -1 the need is not known beforehand. The check therefore passes, and
        // data() points to separate room instead of the buffer's own memory.
        ASSERT_TRUE(any.check(env, ints, false, true, "f", "a"));
        ASSERT_NE(any.data(), memory + 8);
        const int32_t answer[3] = {7, 8, 9};
        memcpy(any.data(), answer, sizeof answer);
        // Only this call moves the answer into the Java buffer. Until then the three ints exist in
        // the separate room alone.
        any.write(env, "f", "a");
        EXPECT_EQ(taken_exception(env), "");
        EXPECT_EQ(memcmp(memory + 8, answer, sizeof answer), 0);
    }
    {
        // More than the buffer holds: refused, the buffer untouched.
        memset(memory, 0, sizeof memory);
        Gl46Buffer any(-1, 4, false);
        ASSERT_TRUE(any.check(env, ints, false, true, "f", "a"));
        // 80 bytes are 20 ints, six more than the 14 left after the position. The separate room
        // takes them without touching the 64-byte array.
        memset(any.data(), 1, 80);
        any.write(env, "f", "a");
        EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: a needs 20 elements, has 14");
        // Byte 8 is the first one a copy would reach. It is still 0, so the refusal did not come
        // after a copy had begun there.
        EXPECT_EQ(memory[8], 0);
    }
    jclass byte_buffer = env->FindClass("java/nio/ByteBuffer");
    // ByteBuffer.allocate gives a buffer on the Java heap, which has no fixed native address to
    // hand to GL. Even a need of one byte must be refused.
    jobject heap = env->CallStaticObjectMethod(byte_buffer, env->GetStaticMethodID(byte_buffer, "allocate",
                                                                                  "(I)Ljava/nio/ByteBuffer;"), 64);
    ASSERT_FALSE(env->ExceptionCheck());
    Gl46Buffer h(1, 1, true);
    EXPECT_FALSE(h.check(env, heap, false, false, "f", "a"));
    EXPECT_EQ(taken_exception(env), "java.lang.IllegalArgumentException: f: a is not a direct buffer");
}

TEST(Gl46Args, AStringTableHoldsCountsAndLengthsToTheStrings)
{
    JNIEnv *env = test_env();
    jobjectArray strings = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
    env->SetObjectArrayElement(strings, 0, jstr("abcdef"));
    env->SetObjectArrayElement(strings, 1, jstr("xyz"));
    jintArray lengths = env->NewIntArray(2);
    // 3 takes only "abc" of the first string, and -1 stands for a string that runs to its
    // terminator, as in glShaderSource.
    const jint fit[2] = {3, -1};
    env->SetIntArrayRegion(lengths, 0, 2, fit);
    {
        Gl46StringTable t;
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
    // Each case breaks one limit: a count of 3 for an array of 2, then a length of 7 for the 6
    // bytes of "abcdef". Only lengths[0] is rewritten, so lengths[1] keeps its -1.
    for (const auto &c : cases) {
        env->SetIntArrayRegion(lengths, 0, 1, &c.first_length);
        Gl46StringTable t;
        EXPECT_FALSE(t.fetch(env, strings, c.count, lengths, "f", "string"));
        EXPECT_EQ(taken_exception(env), c.refusal);
    }
    // A null element is refused by its index even when no lengths array is given.
    env->SetObjectArrayElement(strings, 1, nullptr);
    Gl46StringTable t;
    EXPECT_FALSE(t.fetch(env, strings, 2, nullptr, "f", "string"));
    EXPECT_EQ(taken_exception(env), "java.lang.NullPointerException: f: string[1] is null");
}

TEST(Gl46Args, TextResultsAndAddressTables)
{
    JNIEnv *env = test_env();
    {
        Gl46Text text(16);
        ASSERT_TRUE(text.check(env));
        // Four ASCII bytes and 0xFF, which never occurs in UTF-8. The bad byte becomes one U+FFFD,
        // so five bytes still give five Java characters.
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
        Gl46Text big(4096);  // beyond its own room
        ASSERT_TRUE(big.check(env));
        // 4095 letters leave the last of the 4096 bytes untouched, and that byte has to be the
        // terminator that ends the result.
        memset(big.chars(), 'a', 4095);
        jstring s = big.result(env);  // GL reported no length: up to the terminator
        EXPECT_EQ(env->GetStringLength(s), 4095);
    }
    jlongArray a = env->NewLongArray(2);
    const jlong in[2] = {5, 6};
    env->SetLongArrayRegion(a, 0, 2, in);
    Gl46Addresses offsets;
    // Each long is taken as an address as it stands, so 6 becomes the pointer value 6. Nothing
    // here dereferences it.
    ASSERT_TRUE(offsets.fetch(env, a, 2, false, false, "f", "indices"));
    EXPECT_EQ(offsets.table()[1], reinterpret_cast<void *>(6));
    Gl46Addresses out;
    // The count is 1 although the array holds two. The store must write back the first element and
    // leave the 6 in the second.
    ASSERT_TRUE(out.fetch(env, a, 1, true, false, "f", "params"));
    out.table()[0] = reinterpret_cast<void *>(0xFA00);
    out.store(env, a);
    jlong got[2];
    env->GetLongArrayRegion(a, 0, 2, got);
    EXPECT_EQ(got[0], 0xFA00);
    EXPECT_EQ(got[1], 6);
    Gl46Addresses short_table;
    EXPECT_FALSE(short_table.fetch(env, a, 3, false, false, "f", "indices"));
    EXPECT_EQ(taken_exception(env), "java.lang.ArrayIndexOutOfBoundsException: f: indices needs 3 elements, has 2");
}
