#include "gl/gl46_features.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jni/current_context.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

namespace {
// Both tables' GL entries by name, sorted once: a lookup is a binary search.
std::vector<const DispatchSlot *> sorted_entries()
{
    std::vector<const DispatchSlot *> out;
    for (const DispatchSlot &s : dispatch_gl_glu_slots)
        if (strncmp(s.name, "glu", 3) != 0)
            out.push_back(&s);
    for (const DispatchSlot &s : dispatch_gl46_slots)
        out.push_back(&s);
    std::sort(out.begin(), out.end(),
              [](const DispatchSlot *a, const DispatchSlot *b) { return strcmp(a->name, b->name) < 0; });
    return out;
}

bool available(const char *name)
{
    static const std::vector<const DispatchSlot *> entries = sorted_entries();
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const DispatchSlot *s, const char *n) { return strcmp(s->name, n) < 0; });
    return it != entries.end() && strcmp((*it)->name, name) == 0 && *static_cast<void *const *>((*it)->entry);
}

// The context's extensions, separated by spaces: by index where the context
// has the list (3.0 and later), else GL's one string.
std::string extension_list(int major)
{
    std::string out;
    GLint count = 0;
    if (major >= 3 && gl46__glGetStringi && disp__glGetIntegerv)
        disp__glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    if (count > 0) {
        for (GLint i = 0; i < count; i++) {
            const GLubyte *name = gl46__glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name) {
                out += reinterpret_cast<const char *>(name);
                out += ' ';
            }
        }
        return out;
    }
    const GLubyte *all = disp__glGetString(GL_EXTENSIONS);
    return all ? reinterpret_cast<const char *>(all) : "";
}
}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_tavoro_GL46_isAvailable(JNIEnv *env, jobject, jstring command)
{
    if (!command) {
        jnitoolsThrowByName(env, "java/lang/NullPointerException", "isAvailable: command is null");
        return JNI_FALSE;
    }
    const char *name = env->GetStringUTFChars(command, nullptr);
    if (!name)
        return JNI_FALSE;
    const bool found = available(name);
    env->ReleaseStringUTFChars(command, name);
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobject JNICALL Java_tavoro_GL46_features(JNIEnv *env, jobject)
{
    const char *state = "java/lang/IllegalStateException";
    if (!disp__glGetString || !current_gl_context()) {
        jnitoolsThrowByName(env, state, "features: no GL context is current");
        return nullptr;
    }
    const GLubyte *version = disp__glGetString(GL_VERSION);
    int major = 0, minor = 0;
    // "4.5 (Core Profile) Mesa ...", "OpenGL ES 3.2 ...": the first number pair.
    const char *digits = version ? strpbrk(reinterpret_cast<const char *>(version), "0123456789") : nullptr;
    if (!digits || sscanf(digits, "%d.%d", &major, &minor) != 2) {
        jnitoolsThrowByName(env, state, "features: GL does not say its version");
        return nullptr;
    }
    GLint profile = 0;
    if ((major > 3 || (major == 3 && minor >= 2)) && disp__glGetIntegerv)
        disp__glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    const bool core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    jstring extensions = env->NewStringUTF(extension_list(major).c_str());
    if (!extensions)
        return nullptr;
    jclass features = env->FindClass("tavoro/GLFeatures");
    if (!features)
        return nullptr;
    jmethodID make = env->GetMethodID(features, "<init>", "(IIZLjava/lang/String;)V");
    if (!make)
        return nullptr;
    jobject out = env->NewObject(features, make, static_cast<jint>(major), static_cast<jint>(minor),
                                 core ? JNI_TRUE : JNI_FALSE, extensions);
    env->DeleteLocalRef(features);
    env->DeleteLocalRef(extensions);
    return out;
}

}  // extern "C"
