// A stand-in JAWT library: drawing surfaces whose Lock returns what a test
// asks for, and counts of every call.
#include <jawt.h>
#include <jawt_md.h>
#include <string.h>

#include "fakejawt.h"

namespace {
// Running totals since the library was loaded; nothing here resets them, so a test compares two
// readings.
FakeJawtCounts counts;
int lock_value;
bool throw_on_lock;
bool no_platform_info;
JAWT_X11DrawingSurfaceInfo x11;
JAWT_DrawingSurfaceInfo info;
JAWT_DrawingSurface surface;

jint JNICALL lock(JAWT_DrawingSurface *ds)
{
    counts.locks++;
    // The call is counted before the throw, and lock_value is still returned with the exception
    // pending, so the caller gets both.
    if (throw_on_lock) {
        jclass c = ds->env->FindClass("java/lang/IllegalStateException");
        ds->env->ThrowNew(c, "fake lock");
    }
    return lock_value;
}

JAWT_DrawingSurfaceInfo *JNICALL get_info(JAWT_DrawingSurface *)
{
    counts.infos++;
    // Set again at each call, because info is one shared object and the configuration may have
    // changed since.
    info.platformInfo = no_platform_info ? nullptr : &x11;
    info.bounds.width = 64;
    info.bounds.height = 48;
    return &info;
}

void JNICALL free_info(JAWT_DrawingSurfaceInfo *)
{
    counts.info_frees++;
}

void JNICALL unlock(JAWT_DrawingSurface *)
{
    counts.unlocks++;
}

// Hands out the same static surface each time, with env and target overwritten by the latest call.
JAWT_DrawingSurface *JNICALL get_surface(JNIEnv *env, jobject target)
{
    counts.gets++;
    surface.env = env;
    surface.target = target;
    surface.Lock = lock;
    surface.GetDrawingSurfaceInfo = get_info;
    surface.FreeDrawingSurfaceInfo = free_info;
    surface.Unlock = unlock;
    return &surface;
}

void JNICALL free_surface(JAWT_DrawingSurface *)
{
    counts.frees++;
}
}  // namespace

extern "C" {
FAKEJAWT_EXPORT void fakejawt_configure(int lock_result, int throws, int no_info)
{
    lock_value = lock_result;
    throw_on_lock = throws;
    no_platform_info = no_info;
}

FAKEJAWT_EXPORT FakeJawtCounts fakejawt_counts(void)
{
    return counts;
}

FAKEJAWT_EXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv *, JAWT *awt)
{
    counts.inits++;
    // Another version is refused before the function pointers are set, though the attempt is still
    // counted.
    if (awt->version != JAWT_VERSION_1_3)
        return JNI_FALSE;
    awt->GetDrawingSurface = get_surface;
    awt->FreeDrawingSurface = free_surface;
    return JNI_TRUE;
}
}
