// The capabilities record: Java field mapping, fill from a device context's
// pixel format, printing; and the error printer of the context units.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "context/context.h"
#include "context/context_internal.h"
#include "log/log.h"

namespace {
// Copies a capabilities record between a Java object and its native struct, fills one from a
// device context's pixel format, and logs one. Both copy directions are driven by a single table
// that pairs a Java field name and JNI signature with a struct member, so they cannot disagree
// about which fields exist. Filling goes through the descriptor lookup, which logs its own
// failures and reports them as 0. The copy functions return JNI_FALSE after logging the reason.
struct CapsField {
    const char *name;
    const char *sig;
    // A pointer to member, so one loop can reach the same field in whichever record it is given.
    // The members are all int32_t, even where sig names a Java long.
    int32_t GLCapabilities::*member;
};

const CapsField kFields[] = {
    {"buffer", "I", &GLCapabilities::buffer},
    {"color", "I", &GLCapabilities::color},
    {"stereo", "I", &GLCapabilities::stereo},
    {"depthBits", "I", &GLCapabilities::depthBits},
    {"stencilBits", "I", &GLCapabilities::stencilBits},
    {"redBits", "I", &GLCapabilities::redBits},
    {"greenBits", "I", &GLCapabilities::greenBits},
    {"blueBits", "I", &GLCapabilities::blueBits},
    {"alphaBits", "I", &GLCapabilities::alphaBits},
    {"accumRedBits", "I", &GLCapabilities::accumRedBits},
    {"accumGreenBits", "I", &GLCapabilities::accumGreenBits},
    {"accumBlueBits", "I", &GLCapabilities::accumBlueBits},
    {"accumAlphaBits", "I", &GLCapabilities::accumAlphaBits},
    {"nativeVisualID", "J", &GLCapabilities::nativeVisualID},
};
const int kFieldCount = sizeof kFields / sizeof kFields[0];
}  // namespace

// On JNI_FALSE the record may be partly filled: fields ahead of the missing one in table order
// have already been stored.
jboolean javaGLCapabilities2NativeGLCapabilities(JNIEnv *env, jobject caps, GLCapabilities *rec)
{
    jclass cls = caps ? env->GetObjectClass(caps) : nullptr;
    if (!cls) {
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: clazz not accessible\n");
        return JNI_FALSE;
    }
    if (!rec) {
        env->DeleteLocalRef(cls);
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: native argument GLCapabilities not given\n");
        return JNI_FALSE;
    }
    bool complete = true;
    for (const CapsField &f : kFields) {
        jfieldID id = env->GetFieldID(cls, f.name, f.sig);
        if (!id) {
            // A failed GetFieldID leaves a Java exception pending, and further lookups are not
            // allowed in that state, so the loop stops here.
            complete = false;
            break;
        }
        // Keeps the low 32 bits of the Java long: 0x100000005 is stored as 5, and 0xFFFFFFFF as
        // -1.
        if (f.sig[0] == 'J')
            rec->*f.member = int32_t(uint32_t(uint64_t(env->GetLongField(caps, id))));
        else
            rec->*f.member = env->GetIntField(caps, id);
    }
    // Has no Java field, so the table does not cover it. It is set on the failing path too, so
    // callers must go by the return value.
    rec->gl_supported = 1;
    env->DeleteLocalRef(cls);
    if (!complete) {
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: tavoro/GLCapabilities fields not accessible\n");
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

jboolean nativeGLCapabilities2JavaGLCapabilities(JNIEnv *env, jobject caps, const GLCapabilities *rec)
{
    jclass cls = caps ? env->GetObjectClass(caps) : nullptr;
    if (!cls) {
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: clazz not accessible\n");
        return JNI_FALSE;
    }
    // Every ID is resolved before the first write, so a missing field leaves the Java object
    // unchanged.
    jfieldID ids[kFieldCount];
    for (int i = 0; i < kFieldCount; i++) {
        ids[i] = env->GetFieldID(cls, kFields[i].name, kFields[i].sig);
        if (!ids[i]) {
            env->DeleteLocalRef(cls);
            log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: tavoro/GLCapabilities fields not accessible\n");
            return JNI_FALSE;
        }
    }
    // A null record writes nothing: there is nothing to describe.
    if (!rec) {
        env->DeleteLocalRef(cls);
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: native argument GLCapabilities not given\n");
        return JNI_FALSE;
    }
    // The long is skipped here because SetIntField may only be used on int fields; it is written
    // separately below.
    for (int i = 0; i < kFieldCount; i++)
        if (kFields[i].sig[0] == 'I')
            env->SetIntField(caps, ids[i], rec->*kFields[i].member);
    jfieldID visual = env->GetFieldID(cls, "nativeVisualID", "J");
    env->DeleteLocalRef(cls);
    if (!visual) {
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: tavoro/GLCapabilities fields not writable\n");
        return JNI_FALSE;
    }
    // Widening keeps the sign, so a stored -1 reaches Java as -1L.
    env->SetLongField(caps, visual, jlong(rec->nativeVisualID));
    return JNI_TRUE;
}

// Returns the format number, which is at least 1 on success, so 0 can only mean failure.
int PixelFormatDescriptorFromDc(HDC dc, PIXELFORMATDESCRIPTOR *pfd)
{
    int format = GetPixelFormat(dc);
    if (format <= 0) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "Could not get pixel format for Dc 0x%08lX\n", (unsigned long)(uintptr_t)dc);
        return 0;
    }
    if (DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR), pfd) <= 0) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "Could not get a description of pixel format %d\n", format);
        return 0;
    }
    return format;
}

// The format recorded is the caller's, not the one found on dc. The result is JNI_TRUE even when
// the lookup fails; the record is then derived from an all-zero descriptor.
jboolean setGLCapabilities(HDC dc, int format, GLCapabilities *rec)
{
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    if (!PixelFormatDescriptorFromDc(dc, &pfd))
        memset(&pfd, 0, sizeof pfd);
    caps_from_descriptor(pfd, format, rec);
    return JNI_TRUE;
}

// Needs a non-null rec. Several calls build up each output line, and only the last one asks for a
// flush.
void printGLCapabilities(const GLCapabilities *rec)
{
    log_print(LOG_OUT, LOG_NO_FLUSH, "\t gl_supported: %d !\n", rec->gl_supported);
    log_print(LOG_OUT, LOG_NO_FLUSH, "\t doubleBuff: %d, ", rec->buffer);
    log_print(LOG_OUT, LOG_NO_FLUSH, " rgba: %d, ", rec->color);
    log_print(LOG_OUT, LOG_NO_FLUSH, " stereo: %d, ", rec->stereo);
    log_print(LOG_OUT, LOG_NO_FLUSH, " depthSize: %d, ", rec->depthBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " stencilSize: %d !\n", rec->stencilBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, "\t red: %d, ", rec->redBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " green: %d, ", rec->greenBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " blue: %d, ", rec->blueBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " alpha: %d !\n", rec->alphaBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, "\t red accum: %d, ", rec->accumRedBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " green accum: %d, ", rec->accumGreenBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " blue accum: %d, ", rec->accumBlueBits);
    log_print(LOG_OUT, LOG_NO_FLUSH, " alpha accum: %d !\n", rec->accumAlphaBits);
    log_print(LOG_OUT, LOG_FLUSH, "\t nativeVisualID: %ld !\n", long(rec->nativeVisualID));
}
