// Marshalling helpers and the callback registry, with a real JVM under
// -Xcheck:jni.
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "glu/callbacks.h"
#include "jni/jnitools.h"
#include "support/capture.h"
#include "support/jvm.h"
#include "native/glu_test_support.h"

namespace {

// Calls the helpers directly, without a tessellator: the scan of Java method signatures, the
// copying between native memory and Java arrays, and the list of registered callbacks. Expected
// failures arrive as a pending Java exception, which take_exception() reads and clears so that
// further JNI calls are allowed. The registry is one list shared by the whole process, so each of
// its tests removes the nodes it added, by their gluObj value. count_nodes() and the first and
// last nodes show whether the links are still intact.
TEST(GluJniTools, SignatureScan)
{
    JNIEnv *env = test_env();
    struct Case {
        const char *sig;
        int index;  // -1: argument count
        int want;
    } cases[] = {
        {"(IJ[F)V", -1, 3},
        {"(IJ[F)V", 0, JNITOOLS_T_INT},
        {"(IJ[F)V", 1, JNITOOLS_T_LONG},
        {"(IJ[F)V", 2, JNITOOLS_T_FLOAT_ARRAY},
        {"(IJ[F)V", 3, JNITOOLS_T_VOID},
        {"(IJ[F)V", 4, JNITOOLS_T_NONE},
        {"([[I[Ljava/lang/String;Ljava/lang/Object;)Z", -1, 3},
        {"([[I[Ljava/lang/String;Ljava/lang/Object;)Z", 0, JNITOOLS_T_INT_ARRAY},
        {"([[I[Ljava/lang/String;Ljava/lang/Object;)Z", 1, JNITOOLS_T_OBJECT_ARRAY},
        {"([[I[Ljava/lang/String;Ljava/lang/Object;)Z", 2, JNITOOLS_T_OBJECT},
        {"([[I[Ljava/lang/String;Ljava/lang/Object;)Z", 3, JNITOOLS_T_BOOLEAN},
        {"([Z[B[C[S[J[D)V", 0, JNITOOLS_T_BOOLEAN_ARRAY},
        {"([Z[B[C[S[J[D)V", 3, JNITOOLS_T_SHORT_ARRAY},
        {"([Z[B[C[S[J[D)V", 5, JNITOOLS_T_DOUBLE_ARRAY},
        {"()V", -1, 0},
        {"()V", 0, JNITOOLS_T_VOID},
        {"(II", -1, 0},
        {"(II)", -1, 0},
        {nullptr, -1, 0},
    };
    for (const Case &c : cases) {
        int got = c.index < 0 ? jnitoolsGetArgNumber(env, c.sig, "m") : jnitoolsGetJavaBasicType(env, c.sig, c.index, "m");
        EXPECT_EQ(got, c.want) << (c.sig ? c.sig : "(null)") << " index " << c.index;
        // Signatures that are null or cut short yield 0 quietly; only the invalid types in the
        // next test throw.
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST(GluJniTools, InvalidSignaturesThrowWithPositions)
{
    JNIEnv *env = test_env();
    // The argument number in the message starts at 1 and is 0 when the arguments are being
    // counted. The position is a zero-based offset into the signature: the V of "(I[V)V" is at 3,
    // and an unterminated object type is reported where its L stands.
    struct Case {
        const char *sig;
        int index;
        const char *message;
    } cases[] = {
        {"([V)V", 0, "java.lang.IllegalArgumentException: vtx(arg #1): invalid signature (void array) at 2 <([V)V>\n"},
        {"(Ljava/lang/Object)V", 0,
         "java.lang.IllegalArgumentException: vtx(arg #1): invalid signature (inv. object) at 1 "
         "<(Ljava/lang/Object)V>\n"},
        {"(I[V)V", -1, "java.lang.IllegalArgumentException: vtx(arg #0): invalid signature (void array) at 3 <(I[V)V>\n"},
    };
    for (const Case &c : cases) {
        int got = c.index < 0 ? jnitoolsGetArgNumber(env, c.sig, "vtx") : jnitoolsGetJavaBasicType(env, c.sig, c.index, "vtx");
        EXPECT_EQ(got, 0);
        EXPECT_EQ(take_exception(env), c.message);
    }
}

TEST(GluJniTools, JavaStrings)
{
    JNIEnv *env = test_env();
    char *s = jnitoolsGetJavaString(env, jstr("abc"));
    ASSERT_NE(s, nullptr);
    // Compares four bytes, so the terminating zero is checked as well.
    EXPECT_EQ(memcmp(s, "abc", 4), 0);
    // The string is a malloc block that belongs to the caller.
    free(s);
    // An empty string still gives a block to free, whereas a null reference gives a null pointer.
    s = jnitoolsGetJavaString(env, jstr(""));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    free(s);
    EXPECT_EQ(jnitoolsGetJavaString(env, nullptr), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(GluJniTools, ArraysFromNativeData)
{
    JNIEnv *env = test_env();
    // Without source data the array still gets its full length and holds zeros.
    jarray a = jnitoolsNativeArray2JavaArray(env, JNITOOLS_T_DOUBLE_ARRAY, nullptr, 5, "m", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(env->GetArrayLength(a), 5);
    jdouble d[5];
    env->GetDoubleArrayRegion(static_cast<jdoubleArray>(a), 0, 5, d);
    for (double x : d)
        EXPECT_EQ(x, 0.0);

    const jshort shorts[3] = {1, -2, 3};
    a = jnitoolsNativeArray2JavaArray(env, JNITOOLS_T_SHORT_ARRAY, shorts, 3, "m", 1);
    jshort back[3];
    env->GetShortArrayRegion(static_cast<jshortArray>(a), 0, 3, back);
    EXPECT_EQ(memcmp(back, shorts, sizeof shorts), 0);

    // Object arrays, scalars and other codes have no primitive array to build, so each gives null
    // and an exception. The name and number passed in serve for its text.
    for (int code : {int(JNITOOLS_T_OBJECT_ARRAY), int(JNITOOLS_T_INT), 11, 0}) {
        EXPECT_EQ(jnitoolsNativeArray2JavaArray(env, code, shorts, 3, "myCb", 2), nullptr);
        EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: myCb(arg #2): Type is not an array");
    }
}

TEST(GluJniTools, GatherAndScatterOverFourPointers)
{
    JNIEnv *env = test_env();
    jint v0[3] = {1, 2, 3}, v1[3] = {4, 5, 6}, v3[3] = {10, 11, 12};
    // Twelve elements over four pointers make blocks of three. The null third pointer leaves
    // elements 6 to 8 at zero.
    void *ptrs[4] = {v0, v1, nullptr, v3};
    jarray a = jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_T_INT_ARRAY, ptrs, 4, 12, "m", 2);
    ASSERT_NE(a, nullptr);
    jint got[12];
    env->GetIntArrayRegion(static_cast<jintArray>(a), 0, 12, got);
    const jint want[12] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 10, 11, 12};
    EXPECT_EQ(memcmp(got, want, sizeof want), 0);

    // A NULL pointer array gives zeros.
    a = jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_T_INT_ARRAY, nullptr, 4, 8, "m", 2);
    env->GetIntArrayRegion(static_cast<jintArray>(a), 0, 8, got);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(got[i], 0);

    // Scatter: the skipped block still advances the read position.
    jint fresh[12] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    jintArray src = env->NewIntArray(12);
    env->SetIntArrayRegion(src, 0, 12, fresh);
    EXPECT_EQ(jnitoolsReleaseJavaArray2NativeArrayPtr(env, src, JNITOOLS_T_INT_ARRAY, ptrs, 4, 12, "m", 2), 1);
    // Element i of the source is 21 + i, so the last block, elements 9 to 11, must hold 30 to 32
    // although the third block had nowhere to go.
    EXPECT_EQ(v0[0], 21);
    EXPECT_EQ(v1[2], 26);
    EXPECT_EQ(v3[0], 30);
    EXPECT_EQ(v3[2], 32);

    // Odd totals and pointer counts stay inside the buffers.
    a = jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_T_INT_ARRAY, ptrs, 4, 13, "m", 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(env->GetArrayLength(a), 13);
    // A block size cannot be worked out for zero pointers, so this is refused with an exception.
    EXPECT_EQ(jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_T_INT_ARRAY, ptrs, 0, 12, "m", 2), nullptr);
    EXPECT_NE(take_exception(env), "");
}

TEST(GluJniTools, CopyBackRules)
{
    JNIEnv *env = test_env();
    jfloatArray a = env->NewFloatArray(3);
    const jfloat vals[3] = {1.5f, 2.5f, 3.5f};
    env->SetFloatArrayRegion(a, 0, 3, vals);
    // The fourth element lies beyond the three copied and must keep its 9.
    jfloat dest[4] = {0, 0, 0, 9};

    // NULL destination: nothing, even with different counts.
    EXPECT_EQ(jnitoolsReleaseJavaArray2NativeArray(env, a, JNITOOLS_T_FLOAT_ARRAY, nullptr, 7, "m", 1), 0);
    EXPECT_FALSE(env->ExceptionCheck());

    // The return value tells whether a copy was made: 1 here, 0 for a null destination or a
    // failure.
    EXPECT_EQ(jnitoolsReleaseJavaArray2NativeArray(env, a, JNITOOLS_T_FLOAT_ARRAY, dest, 3, "m", 1), 1);
    EXPECT_EQ(memcmp(dest, vals, sizeof vals), 0);
    EXPECT_EQ(dest[3], 9);

    jfloat untouched[4] = {7, 7, 7, 7};
    // The expected count must equal the length of the Java array. On a mismatch nothing is
    // written, not even the part that would fit.
    EXPECT_EQ(jnitoolsReleaseJavaArray2NativeArray(env, a, JNITOOLS_T_FLOAT_ARRAY, untouched, 4, "cb", 3), 0);
    EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: cb(arg #3): Array-Length differs of "
                                   "Java-Callback input(4) vs output(3)");
    // This is the code of a single float, not of a float array.
    EXPECT_EQ(jnitoolsReleaseJavaArray2NativeArray(env, a, JNITOOLS_T_FLOAT, untouched, 3, "cb", 3), 0);
    EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: cb(arg #3): Type is not an array");
    EXPECT_EQ(untouched[0], 7);
}

TEST(GluJniTools, NativeBuffers)
{
    // width is the size of one native element in bytes. A boolean takes 4, unlike the one-byte
    // jboolean, so five of them need 20 bytes.
    struct Case {
        int code;
        size_t width;
    } cases[] = {{JNITOOLS_T_BOOLEAN_ARRAY, 4}, {JNITOOLS_T_BYTE_ARRAY, 1}, {JNITOOLS_T_CHAR_ARRAY, 2},
                 {JNITOOLS_T_SHORT_ARRAY, 2},   {JNITOOLS_T_INT_ARRAY, 4},  {JNITOOLS_T_LONG_ARRAY, 8},
                 {JNITOOLS_T_FLOAT_ARRAY, 4},   {JNITOOLS_T_DOUBLE_ARRAY, 8}};
    for (const Case &c : cases) {
        unsigned char *p = static_cast<unsigned char *>(jnitoolsCreateNativeArray(c.code, 5, nullptr));
        ASSERT_NE(p, nullptr);
        // Walks the whole block, up to 40 bytes for the 8-byte types, to see that it starts out as
        // zeros.
        for (size_t i = 0; i < 5 * c.width; i++)
            ASSERT_EQ(p[i], 0);
        free(p);
    }
    EXPECT_EQ(jnitoolsCreateNativeArray(JNITOOLS_T_OBJECT_ARRAY, 5, nullptr), nullptr);
    EXPECT_EQ(jnitoolsCreateNativeArray(JNITOOLS_T_DOUBLE, 5, nullptr), nullptr);
}

TEST(GluJniTools, ThrowByNameCutsLongMessages)
{
    JNIEnv *env = test_env();
    std::string long_text(3000, 'x');
    jnitoolsThrowByName(env, "java/lang/IllegalStateException", "%s", long_text.c_str());
    std::string got = take_exception(env);
    // Of the 3000 characters the first 1023 arrive; the rest is cut off without another error.
    EXPECT_EQ(got, "java.lang.IllegalStateException: " + std::string(1023, 'x'));
}

// ---- registry -----------------------------------------------------------------

int count_nodes()
{
    // Follows the next links from the head, so a node that has dropped out of the chain is not
    // counted.
    int n = 0;
    for (CallbackNode *c = FirstCallbackNode(); c; c = c->next)
        n++;
    return n;
}

TEST(GluRegistry, ReplacementKeepsPlaceAndMovesOwnership)
{
    JNIEnv *env = test_env();
    jobject target = env->NewStringUTF("target");
    intptr_t A = 0x1000, B = 0x2000, C = 0x3000;
    // A new pair of kind and context is appended and gives null; an existing pair gives back its
    // node, as the replacement below shows.
    EXPECT_EQ(AddCallbackNode(env, target, "begin", "(I)V", 0, 0, 0, 0, 0, C, 100100, 0), nullptr);
    AddCallbackNode(env, target, "vertex", "([D)V", 3, 0, 0, 0, 0, A, 100101, 0);
    AddCallbackNode(env, target, "end", "()V", 0, 0, 0, 0, 0, C, 100102, 0);
    CallbackNode *first = FindCallbackNode(100101, 0);
    CallbackNode *r = AddCallbackNode(env, target, "vertex2", "([D[D)V", 3, 2, 0, 0, 0, B, 100101, 0);
    // The node is kept and its entry replaced, so the count stays at three and the node stays
    // second in the list.
    EXPECT_EQ(r, first);
    EXPECT_EQ(count_nodes(), 3);
    EXPECT_EQ(FirstCallbackNode()->next, first);
    CallbackEntry *e = FindCallbackEntry(100101, 0);
    EXPECT_EQ(e->gluObj, B);
    EXPECT_STREQ(e->method, "vertex2");
    // Counted from the new signature, not carried over from the entry it replaced.
    EXPECT_EQ(e->argNumber, 2);
    EXPECT_EQ(e->arrayElements[1], 2);

    // The replaced entry now belongs to B, so removing A's entries must leave it alone.
    RemoveCallbackNodes(A);
    EXPECT_NE(FindCallbackEntry(100101, 0), nullptr);
    RemoveCallbackNodes(B);
    EXPECT_EQ(FindCallbackEntry(100101, 0), nullptr);
    EXPECT_EQ(count_nodes(), 2);
    EXPECT_EQ(LastCallbackNode()->entry->which, 100102);
    // Removing the middle node has to join its neighbours in both directions.
    EXPECT_EQ(LastCallbackNode()->prev, FirstCallbackNode());
    RemoveCallbackNodes(C);
    EXPECT_EQ(FirstCallbackNode(), nullptr);
    EXPECT_EQ(LastCallbackNode(), nullptr);
}

TEST(GluRegistry, EntriesPerContextAndRemovalOfOneObject)
{
    JNIEnv *env = test_env();
    jobject target = env->NewStringUTF("t");
    intptr_t A = 0x1000, B = 0x2000;
    // The same kind under two contexts makes two separate entries, even for one object.
    AddCallbackNode(env, target, "v", "([D)V", 3, 0, 0, 0, 0, A, 100101, 11);
    AddCallbackNode(env, target, "v", "([D)V", 3, 0, 0, 0, 0, A, 100101, 22);
    AddCallbackNode(env, target, "b", "(I)V", 0, 0, 0, 0, 0, B, 100100, 11);
    for (int which : {100100, 100102, 100103, 100106, 100108})
        AddCallbackNode(env, target, "x", "()V", 0, 0, 0, 0, 0, A, which, 33);
    // Two for A, one for B and five more for A under context 33.
    EXPECT_EQ(count_nodes(), 8);
    EXPECT_EQ(FindCallbackEntry(100101, 11)->glContext, 11);
    EXPECT_EQ(FindCallbackEntry(100101, 22)->glContext, 22);
    // Context 0 is a key like any other, not a wildcard.
    EXPECT_EQ(FindCallbackEntry(100101, 0), nullptr);
    EXPECT_EQ(FindNextCallbackNodeOfCbObj(B)->entry->which, 100100);

    // Removes seven nodes on both sides of B's, across three contexts, so the survivor must end up
    // with no neighbours.
    RemoveCallbackNodes(A);
    EXPECT_EQ(count_nodes(), 1);
    EXPECT_EQ(FirstCallbackNode()->entry->gluObj, B);
    EXPECT_EQ(FirstCallbackNode()->prev, nullptr);
    EXPECT_EQ(FirstCallbackNode()->next, nullptr);
    // Removing an object that has no nodes left changes nothing.
    RemoveCallbackNodes(A);
    RemoveCallbackNodes(B);
    EXPECT_EQ(FirstCallbackNode(), nullptr);
}

TEST(GluRegistry, InvalidSignatureRegistersWithZeroArguments)
{
    JNIEnv *env = test_env();
    jobject target = env->NewStringUTF("t");
    AddCallbackNode(env, target, "v", "([V)V", 3, 0, 0, 0, 0, 0x10, 100101, 0);
    // Registration counts the arguments, hence arg #0, and the exception does not keep the entry
    // from being stored.
    EXPECT_EQ(take_exception(env),
              "java.lang.IllegalArgumentException: v(arg #0): invalid signature (void array) at 2 <([V)V>\n");
    CallbackEntry *e = FindCallbackEntry(100101, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->argNumber, 0);
    // A missing method and signature are accepted without an exception and count as no arguments.
    AddCallbackNode(env, target, nullptr, nullptr, 0, 0, 0, 0, 0, 0x10, 100102, 0);
    e = FindCallbackEntry(100102, 0);
    EXPECT_EQ(e->method, nullptr);
    EXPECT_EQ(e->argNumber, 0);
    EXPECT_FALSE(env->ExceptionCheck());
    RemoveCallbackNodes(0x10);
}

TEST(GluRegistry, Printing)
{
    JNIEnv *env = test_env();
    capture_start();
    PrintCallbackNode("lbl", nullptr);
    AddCallbackNode(env, env->NewStringUTF("t"), "vtx", "([D)V", 3, 1, 2, 4, 5, 77, 100101, 0);
    PrintCallbackEntry("e", FindCallbackEntry(100101, 0));
    std::string out = capture_end().first;
    // The first 27 characters cover the line for the null node and the label of the next one.
    EXPECT_EQ(out.substr(0, 27), "lbl> NULL cbe/cbn entry\ne> ");
    // Stops at "env=" because the pointer that follows differs between runs.
    EXPECT_NE(out.find("e> cbe entry 4 glu-obj=77, glx:=0 (env="), std::string::npos);
    EXPECT_NE(out.find(" which, method, argNumber, signature\n 100101 vtx 1: ([D)V\n array element number\n"
                       " 3 1 2 4 5\n"),
              std::string::npos);
    RemoveCallbackNodes(77);
}

}  // namespace
