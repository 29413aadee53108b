#include "gl/gl_natives.h"

jstring gl_string_result(JNIEnv *env, const GLubyte *text)
{
    return env->NewStringUTF(text ? reinterpret_cast<const char *>(text) : "GL-String not avaiable !");
}
