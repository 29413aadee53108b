#include "gl/gl_natives.h"

#include "gl/debug_output.h"

jstring gl_string_result(JNIEnv *env, const GLubyte *text)
{
    // A debug listener that threw during the call: its exception goes to Java.
    if (debug_listener_threw(env))
        return nullptr;
    return env->NewStringUTF(text ? reinterpret_cast<const char *>(text) : "GL-String not avaiable !");
}
