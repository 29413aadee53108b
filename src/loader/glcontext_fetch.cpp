// The GLContext natives that choose the libraries and fill the tables.
#include <jni.h>
#include <string.h>

#include "loader/loader.h"

namespace {
// Copies a Java name into a library-name buffer: at most 798 bytes, the rest
// of those zero, byte 799 zero.  A null string leaves the buffer as it was.
// False, with the VM's exception pending, when the characters cannot be had.
bool copy_name(JNIEnv *env, jstring name, char *buffer)
{
    if (!name)
        return true;
    const char *chars = env->GetStringUTFChars(name, nullptr);
    if (!chars)
        return false;
    strncpy(buffer, chars, LIB_NAME_SIZE - 2);
    buffer[LIB_NAME_SIZE - 1] = 0;
    env->ReleaseStringUTFChars(name, chars);
    return true;
}

int flag(jboolean b)
{
    return b == JNI_TRUE ? 1 : 0;
}
}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFetchGLFunctions0(JNIEnv *env, jclass, jstring glName,
                                                                     jstring gluName, jboolean force,
                                                                     jboolean refetch, jboolean verbose)
{
    if (!refetch && (!copy_name(env, glName, libGLName) || !copy_name(env, gluName, libGLUName)))
        return JNI_FALSE;
    fetch_GL_FUNCS(libGLName, libGLUName, flag(force), flag(refetch), flag(verbose));
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoTestGLProc0(JNIEnv *env, jclass, jstring procName,
                                                               jboolean verbose)
{
    if (!procName)
        return JNI_FALSE;
    const char *chars = env->GetStringUTFChars(procName, nullptr);
    if (!chars)
        return JNI_FALSE;
    int code;
    void *address = getGLProcAddressHelper(libGLName, libGLUName, chars, &code, verbose & 0xff);
    env->ReleaseStringUTFChars(procName, chars);
    return address ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
