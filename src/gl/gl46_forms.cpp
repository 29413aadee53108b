#include "gl/gl46_forms.h"

#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

void refuse_many_values(JNIEnv *env, const char *method, const char *array_form, const char *selector, jint value,
                        int64_t count)
{
    const char *argument = "java/lang/IllegalArgumentException";
    if (selector)
        jnitoolsThrowByName(env, argument, "%s: %s 0x%04X answers %lld values: use %s", method, selector,
                            static_cast<unsigned>(value), static_cast<long long>(count), array_form);
    else
        jnitoolsThrowByName(env, argument, "%s: GL answers %lld values: use %s", method,
                            static_cast<long long>(count), array_form);
}

bool single_value_unbound(JNIEnv *env, GLenum binding, const char *binding_name, const char *method,
                          const char *array_form)
{
    // GL leaves the answer as it was for a pname it does not know.
    const GLint kUnanswered = -1;
    GLint bound = kUnanswered;
    if (disp__glGetIntegerv)
        disp__glGetIntegerv(binding, &bound);
    if (bound == 0)
        return true;
    // Unanswered, or a buffer named 0xFFFFFFFF: only GL's error tells.
    if (bound == kUnanswered && disp__glGetError && disp__glGetError() != GL_NO_ERROR)
        return true;
    jnitoolsThrowByName(env, "java/lang/IllegalStateException",
                        "%s: a buffer object is bound to %s, where GL would write the value: use %s with an offset",
                        method, binding_name, array_form);
    return false;
}
