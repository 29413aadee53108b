// Loads the GL and GLU libraries at run time and looks entry points up.
#include "loader/loader.h"

#include <jni.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "loader/dispatch_clear.h"
#include "loader/generated/dispatch.h"
#include "log/log.h"
#include "platform/platform.h"

namespace {
const char kGLEnvironmentName[] = "GLTOOL_USE_GLLIB";
const char kGLUEnvironmentName[] = "GLTOOL_USE_GLULIB";
}  // namespace

extern "C" {
TAVORO_EXPORT char libGLName[LIB_NAME_SIZE] = DEFAULT_GL_LIBRARY;
TAVORO_EXPORT char libGLUName[LIB_NAME_SIZE] = DEFAULT_GLU_LIBRARY;
TAVORO_EXPORT const char *GLTOOL_USE_GLLIB = kGLEnvironmentName;
TAVORO_EXPORT const char *GLTOOL_USE_GLULIB = kGLUEnvironmentName;
}

namespace {
HMODULE gl_library;
HMODULE glu_library;
int gl_library_loaded;
int wgl_get_proc_address_first_try = 1;

void *symbol(HMODULE module, const char *name)
{
    return platform_symbol_cast<void *>(GetProcAddress(module, name));
}
}  // namespace

bool loader_gl_loaded()
{
    return gl_library != nullptr;
}

bool loader_glu_loaded()
{
    return glu_library != nullptr;
}

extern "C" {

TAVORO_EXPORT int loadGLLibrary(const char *gl_name, const char *glu_name, int verbose)
{
    if (gl_library_loaded)
        return 1;
    const char *env_gl = getenv(GLTOOL_USE_GLLIB);
    const char *env_glu = getenv(GLTOOL_USE_GLULIB);
    if (env_gl) {
        gl_name = env_gl;
        if (verbose)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLTOOL: using env's GLTOOL_USE_GLLIB = %s\n", env_gl);
    }
    if (env_glu) {
        glu_name = env_glu;
        if (verbose)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLTOOL: using env's GLTOOL_USE_GLULIB = %s\n", env_glu);
    }
    // A GL library kept from a call whose GLU load failed is not loaded
    // again; the GLU library is tried again, so that 1 always means both.
    if (!gl_library)
        gl_library = LoadLibraryA(gl_name);
    glu_library = LoadLibraryA(glu_name);
    if (!gl_library) {
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLERROR: cannot access OpenGL library %s\n", gl_name);
        return 0;
    }
    if (!glu_library) {
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLERROR: cannot access GLU library %s\n", glu_name);
        return 0;
    }
    if (verbose) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: loaded OpenGL library %s!\n", gl_name);
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLINFO: loaded GLU    library %s!\n", glu_name);
    }
    gl_library_loaded = 1;
    return 1;
}

// Entries found in a library stay callable only while it is loaded: an
// unload empties every table and arms the one-time wglGetProcAddress lookup
// again for the next library.
TAVORO_EXPORT int unloadGLLibrary(void)
{
    if (gl_library) {
        FreeLibrary(gl_library);
        gl_library = nullptr;
    }
    if (glu_library) {
        FreeLibrary(glu_library);
        glu_library = nullptr;
    }
    gl_library_loaded = 0;
    dispatch_clear_all();
    wgl_get_proc_address_first_try = 1;
    return 1;
}

TAVORO_EXPORT void *getGLProcAddressHelper(const char *gl_name, const char *glu_name, const char *proc_name,
                                           int *method, int verbose)
{
    // While the GL library is held the lookups go on without a missing GLU
    // library; the next fetch tries GLU again.
    if (!gl_library)
        loadGLLibrary(gl_name, glu_name, verbose);
    if (!gl_library)
        return nullptr;
    if (!disp__wglGetProcAddress && wgl_get_proc_address_first_try) {
        void *p = symbol(gl_library, "wglGetProcAddress");
        if (!p)
            p = platform_wgl_entry("wglGetProcAddress");
        disp__wglGetProcAddress = platform_symbol_cast<decltype(disp__wglGetProcAddress)>(p);
        if (disp__wglGetProcAddress) {
            if (verbose) {
                log_print(LOG_OUT, LOG_FLUSH_ALL, "GLINFO: found wglGetProcAddress in %s\n", gl_name);
            }
        } else {
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: can't find wglGetProcAddress in %s\n", gl_name);
        }
    }
    wgl_get_proc_address_first_try = 0;

    void *address = nullptr;
    int code = 1;
    if (disp__wglGetProcAddress) {
        address = platform_symbol_cast<void *>(disp__wglGetProcAddress(proc_name));
    }
    if (!address) {
        code = 2;
        address = symbol(gl_library, proc_name);
        if (!address)
            address = platform_wgl_entry(proc_name);
    }
    if (!address) {
        code = 3;
        if (glu_library)
            address = symbol(glu_library, proc_name);
    }
    if (verbose) {
        if (address)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: %s (%d): loaded !\n", proc_name, code);
        else
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: %s (%d): not implemented !\n", proc_name, code);
        log_flush(LOG_OUT, LOG_FLUSH_ALL);
    }
    if (method)
        *method = code;
    return address;
}

}  // extern "C"

void *loader_later_entry(const char *name)
{
    if (!gl_library)
        return nullptr;
    void *address = symbol(gl_library, name);
    // The platform's lookup answers only for what the current context offers.
    if (!address && disp__wglGetProcAddress)
        address = platform_symbol_cast<void *>(disp__wglGetProcAddress(name));
    return address;
}

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *)
{
    return JNI_VERSION_1_2;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM *, void *)
{
    unloadGLLibrary();
}

}  // extern "C"

void loader_reset(void)
{
    unloadGLLibrary();
    strcpy(libGLName, DEFAULT_GL_LIBRARY);
    strcpy(libGLUName, DEFAULT_GLU_LIBRARY);
    GLTOOL_USE_GLLIB = kGLEnvironmentName;
    GLTOOL_USE_GLULIB = kGLUEnvironmentName;
    fetch_reset();
}
