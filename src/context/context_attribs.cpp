// The context fields of GLCapabilities: Java mapping, what a current context
// has, the texts of requests, and what the library knows of its contexts.
#include <stdio.h>
#include <string.h>

#include <map>
#include <mutex>

#include "context/context_attribs.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "platform/gl_constants.h"
#include "platform/gltypes.h"

namespace {
struct IntField {
    const char *name;
    int32_t ContextAttribs::*member;
};
struct BoolField {
    const char *name;
    bool ContextAttribs::*member;
};
const IntField kInts[] = {
    {"majorVersion", &ContextAttribs::majorVersion},
    {"minorVersion", &ContextAttribs::minorVersion},
    {"profile", &ContextAttribs::profile},
    {"samples", &ContextAttribs::samples},
};
const BoolField kBools[] = {
    {"debug", &ContextAttribs::debug},
    {"forwardCompatible", &ContextAttribs::forwardCompatible},
    {"robust", &ContextAttribs::robust},
    {"noError", &ContextAttribs::noError},
    {"sRGB", &ContextAttribs::sRGB},
};

jfieldID field(JNIEnv *env, jclass cls, const char *name, const char *sig)
{
    jfieldID id = env->GetFieldID(cls, name, sig);
    if (!id)
        env->ExceptionClear();
    return id;
}

std::mutex known_lock;
std::map<HGLRC, ContextAttribs> known;
std::map<HGLRC, int> lost;

typedef void (GLAPIENTRY *GetAttachmentFn)(GLenum, GLenum, GLenum, GLint *);
}  // namespace

bool context_attribs_read(JNIEnv *env, jobject caps, ContextAttribs *out)
{
    memset(out, 0, sizeof *out);
    jclass cls = caps ? env->GetObjectClass(caps) : nullptr;
    if (!cls)
        return false;
    ContextAttribs a{};
    bool complete = true;
    for (const IntField &f : kInts) {
        jfieldID id = field(env, cls, f.name, "I");
        complete = complete && id;
        if (id)
            a.*f.member = env->GetIntField(caps, id);
    }
    for (const BoolField &f : kBools) {
        jfieldID id = field(env, cls, f.name, "Z");
        complete = complete && id;
        if (id)
            a.*f.member = env->GetBooleanField(caps, id);
    }
    env->DeleteLocalRef(cls);
    if (complete)
        *out = a;
    return complete;
}

void context_attribs_write(JNIEnv *env, jobject caps, const ContextAttribs &a)
{
    jclass cls = caps ? env->GetObjectClass(caps) : nullptr;
    if (!cls)
        return;
    for (const IntField &f : kInts)
        if (jfieldID id = field(env, cls, f.name, "I"))
            env->SetIntField(caps, id, a.*f.member);
    for (const BoolField &f : kBools)
        if (jfieldID id = field(env, cls, f.name, "Z"))
            env->SetBooleanField(caps, id, a.*f.member ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(cls);
}

bool context_attribs_asked(const ContextAttribs &a)
{
    return a.majorVersion || a.minorVersion || a.profile != CONTEXT_PROFILE_ANY || a.debug || a.forwardCompatible ||
           a.robust || a.noError || a.samples || a.sRGB;
}

ContextAttribs context_attribs_current(int doublebuffered)
{
    ContextAttribs a{};
    if (!disp__glGetIntegerv || !disp__glGetString)
        return a;
    const char *version = reinterpret_cast<const char *>(disp__glGetString(GL_VERSION));
    if (version)
        sscanf(version, "%d.%d", &a.majorVersion, &a.minorVersion);
    const int v = a.majorVersion * 10 + a.minorVersion;
    GLint flags = 0, mask = 0, strategy = 0, samples = 0;
    if (v >= 30)
        disp__glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (v >= 32) {
        disp__glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        a.profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) ? CONTEXT_PROFILE_CORE
                    : (mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) ? CONTEXT_PROFILE_COMPATIBILITY
                                                                     : CONTEXT_PROFILE_ANY;
    }
    // The strategy is GL 4.5's (or GL_ARB_robustness's, which a robust-access context has).
    if (v >= 45 || (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT))
        disp__glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    if (v >= 13)
        disp__glGetIntegerv(GL_SAMPLES, &samples);
    a.debug = (flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
    a.forwardCompatible = (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0;
    a.robust = (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) && strategy == GL_LOSE_CONTEXT_ON_RESET;
    a.noError = (flags & GL_CONTEXT_FLAG_NO_ERROR_BIT) != 0;
    a.samples = samples;
    if (v >= 30) {
        auto attachment = platform_symbol_cast<GetAttachmentFn>(loader_later_entry("glGetFramebufferAttachmentParameteriv"));
        // The buffer drawn to names the attachment (offscreen surfaces draw to a back buffer).
        GLint encoding = 0, draw = doublebuffered ? GL_BACK : GL_FRONT;
        disp__glGetIntegerv(GL_DRAW_BUFFER, &draw);
        GLenum buffer = draw == GL_BACK ? GL_BACK_LEFT : draw == GL_FRONT ? GL_FRONT_LEFT : GLenum(draw);
        if (attachment && disp__glGetError) {
            while (disp__glGetError() != GL_NO_ERROR) {
            }
            attachment(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
            a.sRGB = disp__glGetError() == GL_NO_ERROR && encoding == GL_SRGB;
        }
    }
    // A query this GL did not know leaves an error, which is not the program's.
    for (int i = 0; disp__glGetError && i < 8 && disp__glGetError() != GL_NO_ERROR; i++) {
    }
    return a;
}

std::string context_attribs_text(const ContextAttribs &a)
{
    std::string t;
    char buf[64];
    if (a.majorVersion || a.minorVersion) {
        snprintf(buf, sizeof buf, "GL %d.%d", int(a.majorVersion), int(a.minorVersion));
        t = buf;
    } else if (a.profile != CONTEXT_PROFILE_ANY) {
        t = "GL";
    }
    if (a.profile == CONTEXT_PROFILE_CORE)
        t += " core profile";
    else if (a.profile == CONTEXT_PROFILE_COMPATIBILITY)
        t += " compatibility profile";
    std::string flags;
    auto add = [&flags](bool on, const char *name) {
        if (on)
            flags += std::string(flags.empty() ? "" : ", ") + name;
    };
    add(a.debug, "debug");
    add(a.forwardCompatible, "forward-compatible");
    add(a.robust, "robust access");
    add(a.noError, "no-error");
    if (a.samples) {
        snprintf(buf, sizeof buf, "%d samples", int(a.samples));
        add(true, buf);
    }
    add(a.sRGB, "sRGB");
    if (!flags.empty())
        t += t.empty() ? "a context with " + flags : " with " + flags;
    return t.empty() ? "a context" : t;
}

void context_attribs_remember(HGLRC rc, const ContextAttribs &a)
{
    std::lock_guard<std::mutex> hold(known_lock);
    known[rc] = a;
    lost.erase(rc);
}

bool context_attribs_of(HGLRC rc, ContextAttribs *out)
{
    std::lock_guard<std::mutex> hold(known_lock);
    auto it = known.find(rc);
    if (it == known.end())
        return false;
    *out = it->second;
    return true;
}

void context_attribs_forget(HGLRC rc)
{
    std::lock_guard<std::mutex> hold(known_lock);
    known.erase(rc);
    lost.erase(rc);
}

std::string context_attribs_share_conflict(const ContextAttribs &asked, const ContextAttribs &share)
{
    // GL's rules for share groups: one reset strategy and one error mode.
    if (asked.robust != share.robust)
        return asked.robust ? "robust access asked for; the shared context has none, and contexts that share "
                              "objects have one reset strategy"
                            : "the shared context has robust access and this one asks for none; contexts that "
                              "share objects have one reset strategy";
    if (asked.noError != share.noError)
        return asked.noError ? "no-error asked for; the shared context reports errors, and contexts that share "
                               "objects have one error mode"
                             : "the shared context is a no-error context and this one reports errors; contexts "
                               "that share objects have one error mode";
    return std::string();
}

void context_mark_lost(HGLRC rc, int status)
{
    std::lock_guard<std::mutex> hold(known_lock);
    lost[rc] = status;
}

bool context_lost_status(HGLRC rc, int *status)
{
    std::lock_guard<std::mutex> hold(known_lock);
    auto it = lost.find(rc);
    if (it == lost.end())
        return false;
    *status = it->second;
    return true;
}

bool context_is_lost(HGLRC rc)
{
    std::lock_guard<std::mutex> hold(known_lock);
    return lost.count(rc) != 0;
}
