// The fake's log seen from Java: natives of the test class tavoro.test.FakeGL.
#include <jni.h>

#include "fakegl/fakegl_record.h"

extern "C" {

JNIEXPORT void JNICALL Java_tavoro_test_FakeGL_reset(JNIEnv *, jclass)
{
    fakegl_reset();
}

JNIEXPORT jint JNICALL Java_tavoro_test_FakeGL_callCount(JNIEnv *, jclass)
{
    return fakegl_call_count();
}

JNIEXPORT jstring JNICALL Java_tavoro_test_FakeGL_callName(JNIEnv *env, jclass, jint i)
{
    const FakeCall *c = fakegl_call(i);
    return c ? env->NewStringUTF(c->name) : nullptr;
}

JNIEXPORT jint JNICALL Java_tavoro_test_FakeGL_callArgCount(JNIEnv *, jclass, jint i)
{
    const FakeCall *c = fakegl_call(i);
    // -1 marks an index without a call, since 0 is a valid argument count.
    return c ? c->nargs : -1;
}

JNIEXPORT jlong JNICALL Java_tavoro_test_FakeGL_callArg(JNIEnv *, jclass, jint i, jint k)
{
    const FakeCall *c = fakegl_call(i);
    // k is checked against the array size, not nargs; slots past nargs read 0 because fake_record
    // clears them.
    return c && k >= 0 && k < FAKE_MAX_ARGS ? static_cast<jlong>(c->args[k]) : 0;
}

JNIEXPORT jbyteArray JNICALL Java_tavoro_test_FakeGL_callBytes(JNIEnv *env, jclass, jint i, jint k)
{
    const FakeCall *c = fakegl_call(i);
    // Bit k of the mask says whether argument k has a snapshot, so an argument without one gives
    // null and not eight zero bytes.
    if (!c || k < 0 || k >= FAKE_MAX_ARGS || !(c->bytes_mask & (1u << k)))
        return nullptr;
    jbyteArray a = env->NewByteArray(FAKE_SNAPSHOT);
    // A failed allocation returns null with its exception pending.
    if (a)
        env->SetByteArrayRegion(a, 0, FAKE_SNAPSHOT, reinterpret_cast<const jbyte *>(c->bytes[k]));
    return a;
}

JNIEXPORT void JNICALL Java_tavoro_test_FakeGL_touchPointers(JNIEnv *, jclass, jboolean on)
{
    fakegl_touch_pointers(on ? 1 : 0);
}

JNIEXPORT void JNICALL Java_tavoro_test_FakeGL_setInteger(JNIEnv *, jclass, jint pname, jlong value)
{
    // A negative value passes through and makes the fake forget the pname.
    fakegl_set_integer(static_cast<GLenum>(pname), static_cast<int64_t>(value));
}

JNIEXPORT jboolean JNICALL Java_tavoro_test_FakeGL_setResult(JNIEnv *env, jclass, jstring name, jlong bits)
{
    const char *n = env->GetStringUTFChars(name, nullptr);
    if (!n)
        return JNI_FALSE;
    int ok = fakegl_set_result(n, static_cast<uint64_t>(bits));
    // The characters are needed only for the name lookup in fakegl_set_result, so they can be
    // released before returning.
    env->ReleaseStringUTFChars(name, n);
    return ok ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
