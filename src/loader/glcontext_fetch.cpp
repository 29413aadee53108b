// The GLContext natives that choose the libraries and fill the tables.
#include <jni.h>
#include <string.h>

#include "loader/loader.h"
#include "loader/loader_natives.h"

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

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFetchGLFunctions0(JNIEnv *env, jclass, jstring gl_name,
                                                                     jstring glu_name, jboolean force,
                                                                     jboolean refetch, jboolean verbose)
{
    if (!refetch && (!copy_name(env, gl_name, libGLName) || !copy_name(env, glu_name, libGLUName)))
        return JNI_FALSE;
    fetch_GL_FUNCS(libGLName, libGLUName, flag(force), flag(refetch), flag(verbose));
    // fetch_GL_FUNCS answers 0 both when it failed and when there was nothing to do.
    return loader_gl_loaded() && fetch_tables_filled() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoTestGLProc0(JNIEnv *env, jclass, jstring proc_name,
                                                               jboolean verbose)
{
    if (!proc_name)
        return JNI_FALSE;
    const char *chars = env->GetStringUTFChars(proc_name, nullptr);
    if (!chars)
        return JNI_FALSE;
    int code;
    void *address = getGLProcAddressHelper(libGLName, libGLUName, chars, &code, verbose & 0xff);
    env->ReleaseStringUTFChars(proc_name, chars);
    return address ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
