// Java GLCapabilities objects to and from the native record, in a real JVM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/context.h"
#include "support/capture.h"
#include "support/jvm.h"

namespace {
// A class file of public fields only (no methods: instances come from
// AllocObject), standing for a GLCapabilities class that lacks some fields.
jclass class_with_int_fields(const char *name, const std::vector<std::string> &fields)
{
    // A class is defined once per VM, and tests may run more than once in one.
    JNIEnv *env = test_env();
    if (jclass defined = env->FindClass(name))
        return defined;
    // The failed lookup left an exception pending, and DefineClass must not be called with one.
    env->ExceptionClear();
    std::vector<unsigned char> b;
    auto u1 = [&](unsigned v) { b.push_back(static_cast<unsigned char>(v)); };
    // Class files are big-endian, so the high byte goes first.
    auto u2 = [&](unsigned v) { u1(v >> 8); u1(v & 0xFF); };
    auto utf8 = [&](const std::string &s) { u1(1); u2(unsigned(s.size())); b.insert(b.end(), s.begin(), s.end()); };
    u2(0xCAFE); u2(0xBABE); u2(0); u2(52);
    // The count is one more than the number of entries: 5 fixed ones and 8 field names give 14 for
    // entries 1 to 13.
    u2(unsigned(6 + fields.size()));  // constant pool count
    utf8(name);                       // #1
    u1(7); u2(1);                     // #2 class
    utf8("java/lang/Object");         // #3
    u1(7); u2(3);                     // #4 class
    utf8("I");                        // #5
    for (const std::string &f : fields)
        utf8(f);                      // #6...
    u2(0x21); u2(2); u2(4); u2(0);    // public super, this, super, no interfaces
    u2(unsigned(fields.size()));
    for (size_t i = 0; i < fields.size(); i++) {
        u2(1); u2(unsigned(6 + i)); u2(5); u2(0);
    }
    u2(0); u2(0);                     // no methods, no attributes
    jclass c = env->DefineClass(name, nullptr, reinterpret_cast<const jbyte *>(b.data()), jsize(b.size()));
    // Prints the exception and clears it; the caller sees the null.
    if (!c)
        env->ExceptionDescribe();
    return c;
}

jobject new_caps()
{
    JNIEnv *env = test_env();
    jclass c = test_class("tavoro/GLCapabilities");
    return env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
}

// The field is looked up on the object's own class, so this serves both GLCapabilities and the
// class built above.
void set_int(jobject o, const char *name, jint v)
{
    JNIEnv *env = test_env();
    env->SetIntField(o, env->GetFieldID(env->GetObjectClass(o), name, "I"), v);
}

jint get_int(jobject o, const char *name)
{
    JNIEnv *env = test_env();
    return env->GetIntField(o, env->GetFieldID(env->GetObjectClass(o), name, "I"));
}

void set_long(jobject o, const char *name, jlong v)
{
    JNIEnv *env = test_env();
    env->SetLongField(o, env->GetFieldID(env->GetObjectClass(o), name, "J"), v);
}

jlong get_long(jobject o, const char *name)
{
    JNIEnv *env = test_env();
    return env->GetLongField(o, env->GetFieldID(env->GetObjectClass(o), name, "J"));
}

// In the order of the record's int32_t fields from buffer on: the tests index both with the same
// i.
const char *kIntFields[] = {"buffer",    "color",       "stereo",       "depthBits",      "stencilBits",
                            "redBits",   "greenBits",   "blueBits",     "alphaBits",      "accumRedBits",
                            "accumGreenBits", "accumBlueBits", "accumAlphaBits"};
}  // namespace

TEST(ContextCapabilities, JavaToNativeFieldByField)
{
    JNIEnv *env = test_env();
    jobject o = new_caps();
    // Values 100 to 112 differ from field to field, so two swapped fields would show.
    for (int i = 0; i < 13; i++)
        set_int(o, kIntFields[i], 100 + i);
    // The native visual keeps the low 32 bits of the Java long: 2^32 + 5 gives 5, and 0xFFFFFFFF
    // gives -1.
    struct Case {
        jlong java;
        int32_t native;
    } visuals[] = {{-1, -1}, {(jlong(1) << 32) + 5, 5}, {0, 0}, {0xFFFFFFFFLL, -1}, {jlong(0x80000000LL), INT32_MIN}};
    for (const Case &v : visuals) {
        set_long(o, "nativeVisualID", v.java);
        GLCapabilities rec;
        // A fill that matches none of the expected values, so a field left unwritten fails the
        // comparison.
        memset(&rec, 0x7F, sizeof rec);
        ASSERT_TRUE(javaGLCapabilities2NativeGLCapabilities(env, o, &rec));
        EXPECT_EQ(rec.nativeVisualID, v.native) << v.java;
        EXPECT_EQ(rec.gl_supported, 1);
        const int32_t *fields = &rec.buffer;
        for (int i = 0; i < 13; i++)
            EXPECT_EQ(fields[i], 100 + i) << kIntFields[i];
    }
}

TEST(ContextCapabilities, NativeToJavaSignExtendsTheVisual)
{
    JNIEnv *env = test_env();
    jobject o = new_caps();
    GLCapabilities rec;
    int32_t *fields = &rec.buffer;
    // Negative values from -50 to -38 show that the int fields arrive with their sign.
    for (int i = 0; i < 13; i++)
        fields[i] = -50 + i;
    // A gl_supported of 0 does not stop the copy.
    rec.gl_supported = 0;
    for (int32_t visual : {7, -1, INT32_MIN}) {
        rec.nativeVisualID = visual;
        ASSERT_TRUE(nativeGLCapabilities2JavaGLCapabilities(env, o, &rec));
        // -1 has to arrive as the long -1, not as 0xFFFFFFFF.
        EXPECT_EQ(get_long(o, "nativeVisualID"), jlong(visual));
        for (int i = 0; i < 13; i++)
            EXPECT_EQ(get_int(o, kIntFields[i]), -50 + i) << kIntFields[i];
    }
}

TEST(ContextCapabilities, AClassLackingStencilBitsReadsUpToIt)
{
    JNIEnv *env = test_env();
    // stencilBits is missing between depthBits and redBits, so redBits exists but comes after the
    // failing lookup.
    jclass c = class_with_int_fields("CapsWithoutStencil", {"buffer", "color", "stereo", "depthBits", "redBits",
                                                            "greenBits", "blueBits", "alphaBits"});
    ASSERT_NE(c, nullptr);
    jobject o = env->AllocObject(c);
    set_int(o, "buffer", 1);
    set_int(o, "color", 1);
    set_int(o, "stereo", 3);
    set_int(o, "depthBits", 24);
    set_int(o, "redBits", 5);
    GLCapabilities rec;
    memset(&rec, 0, sizeof rec);
    // Marks for what the failed read must not touch: the object has redBits 5, but the record has
    // to keep 66.
    rec.stencilBits = 77;
    rec.redBits = 66;
    rec.nativeVisualID = 9;
    capture_start();
    EXPECT_FALSE(javaGLCapabilities2NativeGLCapabilities(env, o, &rec));
    auto text = capture_end();
    EXPECT_EQ(text.second, "Tavoro ERROR: tavoro/GLCapabilities fields not accessible\n");
    EXPECT_TRUE(env->ExceptionCheck());  // the lookup's NoSuchFieldError is the caller's
    env->ExceptionClear();
    EXPECT_EQ(rec.buffer, 1);
    EXPECT_EQ(rec.stereo, 3);
    EXPECT_EQ(rec.depthBits, 24);
    EXPECT_EQ(rec.stencilBits, 77);
    EXPECT_EQ(rec.redBits, 66);
    EXPECT_EQ(rec.nativeVisualID, 9);
    // Set even though the read failed part way.
    EXPECT_EQ(rec.gl_supported, 1);

    // Writing looks every field up first: the object stays as it was.
    rec.buffer = 0;
    // Both values differ from the object's 1 and 24, so a write made before the failing lookup
    // would show.
    rec.depthBits = 8;
    capture_start();
    EXPECT_FALSE(nativeGLCapabilities2JavaGLCapabilities(env, o, &rec));
    text = capture_end();
    EXPECT_EQ(text.second, "Tavoro ERROR: tavoro/GLCapabilities fields not accessible\n");
    // The field lookups in get_int must not run with an exception pending.
    env->ExceptionClear();
    EXPECT_EQ(get_int(o, "buffer"), 1);
    EXPECT_EQ(get_int(o, "depthBits"), 24);
}

TEST(ContextCapabilities, MissingObjectOrRecord)
{
    JNIEnv *env = test_env();
    GLCapabilities rec;
    memset(&rec, 0, sizeof rec);
    capture_start();
    EXPECT_FALSE(javaGLCapabilities2NativeGLCapabilities(env, nullptr, &rec));
    // Object present, record null: the message names the missing record instead of the class.
    EXPECT_FALSE(javaGLCapabilities2NativeGLCapabilities(env, new_caps(), nullptr));
    EXPECT_FALSE(nativeGLCapabilities2JavaGLCapabilities(env, nullptr, &rec));
    auto text = capture_end();
    EXPECT_EQ(text.second, "Tavoro ERROR: clazz not accessible\n"
                           "Tavoro ERROR: native argument GLCapabilities not given\n"
                           "Tavoro ERROR: clazz not accessible\n");
    // A null argument is only logged; unlike a missing field it raises no Java exception.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(ContextCapabilities, PrintedRecord)
{
    // Fields in declaration order: the 13 ints from buffer to accumAlphaBits, then gl_supported 1
    // and nativeVisualID -1.
    GLCapabilities rec = {1, 1, 0, 24, 8, 8, 8, 8, 8, 16, 16, 16, 16, 1, -1};
    capture_start();
    printGLCapabilities(&rec);
    auto text = capture_end();
    // The record goes to the first captured text, while the error messages above came in the
    // second.
    EXPECT_EQ(text.first, "\t gl_supported: 1 !\n"
                          "\t doubleBuff: 1,  rgba: 1,  stereo: 0,  depthSize: 24,  stencilSize: 8 !\n"
                          "\t red: 8,  green: 8,  blue: 8,  alpha: 8 !\n"
                          "\t red accum: 16,  green accum: 16,  blue accum: 16,  alpha accum: 16 !\n"
                          "\t nativeVisualID: -1 !\n");
}
