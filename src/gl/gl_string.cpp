#include "gl/gl_natives.h"

#include "jni/args/string_forms.h"

jstring gl_string_result(JNIEnv *env, const GLubyte *text)
{
    return string_result(env, reinterpret_cast<const char *>(text), "GL-String not avaiable !");
}
