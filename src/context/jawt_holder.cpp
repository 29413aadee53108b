// Drawing-surface access through JAWT, behind the per-context JAWTHolder, and
// the JAWT natives of tavoro.GLContext.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "context/context.h"
#include "jni/handle_registry.h"
#include "log/log.h"

#include <jawt.h>
#include <jawt_md.h>

#if defined(TAVORO_STDCALL_NAMES)
// The stdcall name of the export on 32-bit Windows: a leading underscore, then @ and the size of
// the arguments, here two 4-byte pointers, 2 * 4 = 8.
#  define JAWT_ENTRY_NAME "_JAWT_GetAWT@8"
#else
#  define JAWT_ENTRY_NAME "JAWT_GetAWT"
#endif
#if defined(_WIN32)
// platformInfo of a surface info is an untyped pointer; jawt_lock casts it to this alias to reach
// the X display.
typedef JAWT_Win32DrawingSurfaceInfo PlatformSurfaceInfo;
#else
typedef JAWT_X11DrawingSurfaceInfo PlatformSurfaceInfo;
#endif

namespace {
// JNICALL is part of the type: on 32-bit Windows a call through another convention would unbalance
// the stack.
typedef jboolean(JNICALL *GetAWTFn)(JNIEnv *, JAWT *);

// Function table shared by all holders, filled by get_awt during jawt_open; its entries may be
// called only once awt_init is true.
JAWT awt;
// Null until jawt_init finds the entry point; jawt_open needs it only while awt_init is still
// false.
GetAWTFn get_awt;
bool awt_init;
// gds, gdsi and mem feed the verbose log lines; no branch in the code depends on them.
int32_t gds;
int32_t gdsi;
long mem;

void verr(jboolean verbose, const char *text)
{
    if (verbose)
        log_write(LOG_ERR, LOG_FLUSH, text);
}

// Describes (when verbose) and clears a pending Java exception.
bool exception_cleared(JNIEnv *env, jboolean verbose)
{
    // Most JNI calls are not allowed while an exception is pending, so the steps below clear it
    // here and Java gets a return value instead.
    if (!env->ExceptionCheck())
        return false;
    if (verbose)
        env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}


void print_para_failure(const char *what, JAWTHolder *h)
{
    // h may be null: both callers come here for a null holder as well as for a missing surface or
    // table.
    log_print(LOG_ERR, LOG_FLUSH,
              "Tavoro-JAWT: %s failed -> para's == NULL\n\t(pData==%p, _awt_init=%d, pData->ds=%p)\n", what,
              static_cast<void *>(h), awt_init ? 1 : 0, h ? static_cast<void *>(h->ds) : nullptr);
}

void release_dc(JAWTHolder *h)
{
    // The DC of a surface belongs to the lock that handed it out.
    if (!h->own_hdc && h->hdc) {
        platform_jawt_dc_release(h->hdc);
        // Nulled so that a second call finds nothing to release.
        h->hdc = nullptr;
    }
}

void free_dsi(JNIEnv *, JAWTHolder *h)
{
    // The DC goes back first, while the surface info it was made from still exists. h->dsi must
    // not be null; each caller tests it.
    release_dc(h);
    h->ds->FreeDrawingSurfaceInfo(h->dsi);
    h->dsi = nullptr;
    gdsi--;
}

// A zero-filled holder with its name in the registry; null when either fails.
JAWTHolder *new_holder()
{
    // calloc pairs with the free in jawt_free_close_unlock and the one handed to the registry in
    // jawt_reset, so holders must not come from new.
    JAWTHolder *h = static_cast<JAWTHolder *>(calloc(1, sizeof(JAWTHolder)));
    if (!h)
        return nullptr;
    h->handle = handle_new(HANDLE_JAWT_HOLDER, h);
    if (!h->handle) {
        free(h);
        return nullptr;
    }
    mem += sizeof(JAWTHolder);
    return h;
}

// A new holder in *holder with every field 0 but result; null when there is
// nowhere to put it (no_place printed when verbose) or no memory.
JAWTHolder *created(JAWTHolder **holder, jboolean verbose, const char *no_place)
{
    // *holder is written on success alone; after a failure the caller still finds its old value
    // there.
    if (!holder) {
        verr(verbose, no_place);
        return nullptr;
    }
    JAWTHolder *h = new_holder();
    if (h) {
        *holder = h;
        h->result = JNI_TRUE;
    }
    return h;
}
}  // namespace

bool jawt_holder_arg(JNIEnv *env, jlong handle, const char *native, JAWTHolder **holder)
{
    *holder = nullptr;
    // A zero handle passes with *holder null, so true does not prove that there is a holder and
    // callers must allow for a null pointer. Only a non-zero handle that does not resolve gives
    // false.
    if (!handle)
        return true;
    *holder = static_cast<JAWTHolder *>(handle_arg(env, handle, HANDLE_JAWT_HOLDER, native));
    return *holder != nullptr;
}

// Returns to the state before jawt_init: get_awt is null again, so opening a surface fails until
// jawt_init has run. The registry gets free for the holders, so JAWTHolder pointers kept elsewhere
// must not be used afterwards.
void jawt_reset()
{
    // The drawing surfaces the holders name belong to the JAWT dropped here.
    handle_end_all(HANDLE_JAWT_HOLDER, free);
    awt = JAWT{};
    get_awt = nullptr;
    awt_init = false;
    gds = 0;
    gdsi = 0;
    mem = 0;
}

jboolean jawt_init(const char *file)
{
    // The plain load is tried first and the JDK lookup second; a null file skips both and fails.
    HMODULE lib = file ? LoadLibraryA(file) : nullptr;
    if (!lib && file)
        lib = platform_load_jdk_library(file);
    if (!lib) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "  jawt_init: LoadLibrary failed\n");
        return JNI_FALSE;
    }
    // lib stays loaded because get_awt points into it. A failed lookup replaces an entry point
    // found earlier with null.
    get_awt = platform_symbol_cast<GetAWTFn>(GetProcAddress(lib, JAWT_ENTRY_NAME));
    if (!get_awt) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "  jawt_init: GetProcAddress failed\n");
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

jboolean jawt_create_offscreen(JNIEnv *, JAWTHolder **holder, jboolean verbose)
{
    JAWTHolder *h = created(holder, verbose, "Tavoro-JAWT: create offscrn failed -> para's == NULL\n");
    if (!h)
        return JNI_FALSE;
    // An offscreen holder never gets a drawing surface: open, lock, unlock and close return
    // JNI_TRUE for it before they touch AWT.
    h->own_hdc = 1;
    // This 1 is not taken for a lock error, since jawt_lock returns before that test;
    // hasJAWTSurfaceChanged computes 1 & 8 = 0 and reports no change.
    h->lock_result = 1;
    h->offscreen = 1;
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo create offscr): mem %ld\n", mem);
    return JNI_TRUE;
}

JAWTHolder *jawt_create(JAWTHolder **holder, jboolean verbose)
{
    JAWTHolder *h = created(holder, verbose, "Tavoro-JAWT: create failed -> para's == NULL\n");
    if (h && verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (create open): mem %ld\n", mem);
    return h;
}

jboolean jawt_create_open(JNIEnv *env, jobject component, JAWTHolder **holder, jboolean verbose)
{
    // When the open fails, the new holder stays in *holder and the caller still has to free it.
    JAWTHolder *h = jawt_create(holder, verbose);
    return h ? jawt_open(env, component, h, verbose) : JNI_FALSE;
}

jboolean jawt_open(JNIEnv *env, jobject component, JAWTHolder *h, jboolean verbose)
{
    if (!h) {
        verr(verbose, "Tavoro-JAWT: open failed -> para's == NULL\n");
        return JNI_FALSE;
    }
    if (h->offscreen)
        return JNI_TRUE;
    // The table is fetched once and then reused by every holder. A failed fetch leaves awt_init
    // false, so the next open tries again.
    if (!awt_init) {
        // JAWT_GetAWT reads the wanted version from the struct, so it must be set before the call.
        awt.version = JAWT_VERSION_1_3;
        if (!get_awt)
            return JNI_FALSE;
        h->result = get_awt(env, &awt);
        exception_cleared(env, verbose);
        if (!h->result) {
            verr(verbose, "Tavoro-JAWT: _awt init failed\n");
            return h->result;
        }
        verr(verbose, "Tavoro-JAWT: _awt initialized\n");
        awt_init = true;
    }
    // An open holder gives back its surface (and any lock on it) before it
    // takes a new one: a dropped surface would stay locked in AWT.
    if (h->ds)
        jawt_close_unlock(env, h, verbose);
    // AWT dereferences the component before it checks it: a null one never reaches it.
    h->ds = component ? awt.GetDrawingSurface(env, component) : nullptr;
    if (component)
        gds++;
    // A surface that came together with an exception is not kept; it is freed here because the
    // code below takes a non-null ds for success.
    if (exception_cleared(env, verbose) && h->ds) {
        awt.FreeDrawingSurface(h->ds);
        h->ds = nullptr;
        gds--;
    }
    h->result = h->ds != nullptr;
    if (!h->ds)
        verr(verbose, "Tavoro-JAWT: open failed -> GetDrawingSurface()==NULL\n");
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo open): gds=%d\n", gds);
    return h->result;
}

// Needs an open holder. False does not mean unlocked: a changed surface, an exception or missing
// platform info can leave locked above 0, so the caller must unlock or close after a failure too.
jboolean jawt_lock(JNIEnv *env, JAWTHolder *h, jboolean ignore_surface_changed, jboolean verbose)
{
    if (h && h->offscreen)
        return JNI_TRUE;
    if (!h || !awt_init || !h->ds) {
        if (verbose)
            print_para_failure("lock", h);
        return JNI_FALSE;
    }
    // The result is a set of bits, so the error and the surface change are tested one by one.
    h->lock_result = h->ds->Lock(h->ds);
    if (env->ExceptionCheck()) {
        verr(verbose, "Tavoro-JAWT: lock failed -> lock exception\n");
        h->result = JNI_FALSE;
        exception_cleared(env, verbose);
        // The lock can be held in spite of the exception; counting it lets jawt_unlock give it
        // back.
        if (!(h->lock_result & JAWT_LOCK_ERROR))
            h->locked++;
        return JNI_FALSE;
    }
    if (h->lock_result & JAWT_LOCK_ERROR) {
        verr(verbose, "Tavoro-JAWT: lock failed -> JAWT_LOCK_ERROR\n");
        h->result = JNI_FALSE;
        return JNI_FALSE;
    }
    // Counted before the surface-change test, because the lock is held even when that test fails
    // the call.
    h->locked++;
    h->result = JNI_TRUE;
    if (h->lock_result & JAWT_LOCK_SURFACE_CHANGED) {
        if (ignore_surface_changed) {
            verr(verbose, "Tavoro-JAWT: lock JAWT_LOCK_SURFACE_CHANGED ignored\n");
        } else {
            verr(verbose, "Tavoro-JAWT: lock failed -> JAWT_LOCK_SURFACE_CHANGED\n");
            h->result = JNI_FALSE;
            return JNI_FALSE;
        }
    }
    // A second lock without an unlock replaces the info it got before.
    if (h->dsi)
        free_dsi(env, h);
    // Two locks in a row leave locked at 2 but a single dsi; jawt_unlock then frees that dsi once
    // and calls Unlock twice.
    h->dsi = h->ds->GetDrawingSurfaceInfo(h->ds);
    if (h->dsi)
        gdsi++;
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo lock): gdsi=%d\n", gdsi);
    if (env->ExceptionCheck()) {
        verr(verbose, "Tavoro-JAWT: lock failed -> get-dsi exception\n");
        h->result = JNI_FALSE;
        exception_cleared(env, verbose);
        if (h->dsi)
            free_dsi(env, h);
    }
    // platformInfo belongs to dsi, so the pointer is taken anew after each lock and must not be
    // followed once free_dsi has run.
    h->dsi_win = h->dsi ? h->dsi->platformInfo : nullptr;
    if (!h->dsi_win) {
        verr(verbose, "Tavoro-JAWT: lock failed -> dsi->platformInfo==NULL\n");
        h->result = JNI_FALSE;
        return JNI_FALSE;
    }
#if !defined(_WIN32)
    // X errors raised while the surface is locked would reach AWT's handler,
    // which calls into Java from inside native code.
    if (h->locked == 1)
        platform_x_trap_begin(static_cast<PlatformSurfaceInfo *>(h->dsi_win)->display);
#endif
    if (!h->own_hdc) {
        release_dc(h);
        h->hdc = platform_jawt_dc(h->dsi_win);
    }
    return h->result;
}

// Gives back all nested locks at once, not just the latest. The X trap ends first, then the
// surface info is freed, and the locks go last, since the info is only valid under the lock.
jboolean jawt_unlock(JNIEnv *env, JAWTHolder *h, jboolean verbose)
{
    // Offscreen holders have no surface: every step succeeds, as in the other steps.
    if (h && h->offscreen)
        return JNI_TRUE;
    if (!h || !awt_init || !h->ds) {
        if (verbose)
            print_para_failure("unlock", h);
        if (h)
            h->result = JNI_FALSE;
        return JNI_FALSE;
    }
    h->result = JNI_TRUE;
    // Read before free_dsi clears dsi. dsi_win alone proves nothing, as it keeps its old value
    // after an unlock.
    bool trapped = h->dsi_win && h->dsi;
    if (h->dsi) {
        PlatformXError x_error;
        if (trapped && !platform_x_trap_end(&x_error) && tavoro_native_debug)
            log_print(LOG_ERR, LOG_NO_FLUSH, "Tavoro-JAWT: X error %d (request %d.%d) trapped\n", x_error.code,
                      x_error.request, x_error.minor);
        free_dsi(env, h);
        if (verbose)
            log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo unlock): gdsi=%d\n", gdsi);
        if (env->ExceptionCheck()) {
            verr(verbose, "Tavoro-JAWT: unlock failed -> free-dsi exception\n");
            h->result = JNI_FALSE;
            exception_cleared(env, verbose);
            // Still give the lock back: AWT would stay locked otherwise.
        }
    }
    h->dsi = nullptr;
    // With no lock counted there is nothing to give back, and lock_result keeps what the last Lock
    // returned.
    if (!h->locked)
        return h->result;
    while (h->locked > 0) {
        h->ds->Unlock(h->ds);
        h->locked--;
    }
    if (env->ExceptionCheck()) {
        verr(verbose, "Tavoro-JAWT: unlock failed -> unlock exception\n");
        h->result = JNI_FALSE;
        exception_cleared(env, verbose);
        return JNI_FALSE;
    }
    // After a failed free of the surface info, lock_result stays as the lock left it.
    if (h->result)
        h->lock_result = 0;
    return h->result;
}

jboolean jawt_close_unlock(JNIEnv *env, JAWTHolder *h, jboolean verbose)
{
    if (!h)
        return JNI_FALSE;
    if (h->offscreen)
        return JNI_TRUE;
    if (!awt_init)
        return JNI_FALSE;
    // The unlock comes first because a surface must not be freed while locked. Without a surface
    // jawt_unlock fails, and the close reports that failure.
    h->result = jawt_unlock(env, h, verbose);
    // The surface is freed even when the unlock failed; only the return value carries the failure.
    if (h->ds) {
        awt.FreeDrawingSurface(h->ds);
        exception_cleared(env, verbose);
        gds--;
    }
    h->ds = nullptr;
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo close unlock): gds=%d\n", gds);
    return h->result;
}

jboolean jawt_free_close_unlock(JNIEnv *env, JAWTHolder **holder, jboolean verbose)
{
    if (!holder || !*holder) {
        verr(verbose, "Tavoro-JAWT: free failed -> para's == NULL\n");
        return JNI_FALSE;
    }
    JAWTHolder *h = *holder;
    jboolean outcome = h->offscreen ? JNI_TRUE : jawt_close_unlock(env, h, verbose);
    // The name ends before the memory does, so the handle cannot lead to a freed holder.
    handle_end(h->handle, HANDLE_JAWT_HOLDER);
    free(h);
    mem -= sizeof(JAWTHolder);
    *holder = nullptr;
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro-JAWT INFO (eo free close unlock): mem %ld\n", mem);
    return outcome;
}

// Undoes nothing on failure: after JAWT_LOCK_FAILED the holder still has its surface and perhaps a
// lock, which the caller must close. An open failure is logged even when verbose is off; a null
// lock_failure keeps a lock failure quiet.
JawtStep jawt_open_lock(JNIEnv *env, jobject component, JAWTHolder *h, jboolean ignore_surface_changed,
                        jboolean verbose, const char *open_failure, const char *lock_failure)
{
    if (!jawt_open(env, component, h, verbose) || !h->result) {
        log_write(LOG_ERR, LOG_FLUSH, open_failure);
        return JAWT_OPEN_FAILED;
    }
    if (!jawt_lock(env, h, ignore_surface_changed, verbose) || !h->result) {
        if (lock_failure)
            log_write(LOG_ERR, LOG_FLUSH, lock_failure);
        return JAWT_LOCK_FAILED;
    }
    return JAWT_OPEN_AND_LOCKED;
}

extern "C" {
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_loadJAWT0(JNIEnv *env, jobject, jstring file)
{
    if (!file) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "  jawt_init: LoadLibrary failed\n");
        return JNI_FALSE;
    }
    const char *name = env->GetStringUTFChars(file, nullptr);
    // The exception of the failed conversion stays pending and reaches Java.
    if (!name)
        return JNI_FALSE;
    jboolean ok = jawt_init(name);
    env->ReleaseStringUTFChars(file, name);
    return ok;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_useJAWT(JNIEnv *, jobject)
{
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_hasJAWTSurfaceChanged(JNIEnv *env, jobject, jlong address)
{
    JAWTHolder *h;
    if (!jawt_holder_arg(env, address, "hasJAWTSurfaceChanged", &h))
        return JNI_FALSE;
    // Tests the bits of the last Lock; a successful unlock has set them back to 0. A null holder
    // counts as unchanged.
    return h && (h->lock_result & JAWT_LOCK_SURFACE_CHANGED) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_lockJAWT(JNIEnv *env, jobject, jobject component, jlong address,
                                                          jboolean verbose)
{
    JAWTHolder *h;
    if (!jawt_holder_arg(env, address, "lockJAWT", &h))
        return JNI_FALSE;
    if (!h) {
        log_print(LOG_ERR, LOG_FLUSH, "Tavoro ERROR: LockAWT NO JAWT Holder exist ! (pData=%p, thisWin=%lX) ...\n",
                  static_cast<void *>(h), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)));
        return JNI_FALSE;
    }
    if (jawt_open_lock(env, component, h, JNI_FALSE, verbose,
                       "\nTavoro ERROR: LockAWT could not open JAWT reference!\n",
                       verbose ? "\nTavoro ERROR: LockAWT could not lock JAWT reference!\n" : nullptr) ==
        JAWT_OPEN_AND_LOCKED)
        return JNI_TRUE;
    // A failed step can leave a surface or a lock behind; the close gives both back.
    jawt_close_unlock(env, h, JNI_FALSE);
    return JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_unlockJAWT(JNIEnv *env, jobject, jlong address, jboolean verbose)
{
    JAWTHolder *h;
    if (!jawt_holder_arg(env, address, "unlockJAWT", &h))
        return JNI_FALSE;
    // The outcome is dropped: JNI_TRUE says only that the handle was accepted, and zero is
    // accepted too.
    jawt_close_unlock(env, h, verbose);
    return JNI_TRUE;
}
}
