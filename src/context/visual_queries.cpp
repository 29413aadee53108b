// The pixel-format queries of tavoro.drawable.Win32SunJDK13GLDrawableFactory:
// one descriptor field per call, on a fresh display device context.
#include <jni.h>
#include <string.h>

#include "context/context.h"

namespace {
// Returns an all-zero descriptor when the DC or the format is missing, so the numeric queries
// answer 0; found is for callers that must tell this from a real zero.
PIXELFORMATDESCRIPTOR describe(jint format, bool *found = nullptr)
{
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    bool ok = false;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc) {
        ok = DescribePixelFormat(dc, format, sizeof pfd, &pfd) > 0;
        if (!ok)
            memset(&pfd, 0, sizeof pfd);
        // The descriptor is a copy, so the DC can go before it is returned.
        DeleteDC(dc);
    }
    if (found)
        *found = ok;
    return pfd;
}

// Needs no found: a missing format has no flag set and gives JNI_FALSE.
jboolean flag(jint format, DWORD bit)
{
    return (describe(format).dwFlags & bit) ? JNI_TRUE : JNI_FALSE;
}
}  // namespace

// Expands to the signature alone, and the body follows each use. Bodies rely on the name format;
// the jint before it is ignored.
#define VISUAL_QUERY(name, type) \
    extern "C" JNIEXPORT type JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_##name(JNIEnv *, jobject, jint, jint format)

VISUAL_QUERY(getVisualSupportsOpenGL, jboolean) { return flag(format, PFD_SUPPORT_OPENGL); }
VISUAL_QUERY(getVisualDoubleBuffered, jboolean) { return flag(format, PFD_DOUBLEBUFFER); }
VISUAL_QUERY(getVisualStereo, jboolean) { return flag(format, PFD_STEREO); }
VISUAL_QUERY(getVisualTrueColor, jboolean)
{
    bool found;
    PIXELFORMATDESCRIPTOR pfd = describe(format, &found);
    // The zeroed descriptor of a missing format would read as RGBA.
    return found && pfd.iPixelType == PFD_TYPE_RGBA ? JNI_TRUE : JNI_FALSE;
}
VISUAL_QUERY(getVisualDepthBits, jint) { return describe(format).cDepthBits; }
VISUAL_QUERY(getVisualStencilBits, jint) { return describe(format).cStencilBits; }
VISUAL_QUERY(getVisualColorBits, jint) { return describe(format).cColorBits; }
VISUAL_QUERY(getVisualColorShiftBits, jint)
{
    PIXELFORMATDESCRIPTOR p = describe(format);
    // The shifts are bytes added as ints, so the sum cannot wrap: 16 + 8 + 0 + 24 gives 48.
    return jint(p.cRedShift) + p.cGreenShift + p.cBlueShift + p.cAlphaShift;
}
VISUAL_QUERY(getVisualAlphaBits, jint) { return describe(format).cAlphaBits; }
VISUAL_QUERY(getVisualAccumBits, jint) { return describe(format).cAccumBits; }
