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
HMODULE libGLHandle;
HMODULE libGLUHandle;
int libGLLoaded;
int wglGetProcAddressFirstTry = 1;

void *symbol(HMODULE module, const char *name)
{
    return platform_symbol_cast<void *>(GetProcAddress(module, name));
}
}  // namespace

extern "C" {

TAVORO_EXPORT int loadGLLibrary(const char *glName, const char *gluName, int verbose)
{
    if (libGLLoaded)
        return 1;
    const char *envGL = getenv(GLTOOL_USE_GLLIB);
    const char *envGLU = getenv(GLTOOL_USE_GLULIB);
    if (envGL) {
        glName = envGL;
        if (verbose)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLTOOL: using env's GLTOOL_USE_GLLIB = %s\n", envGL);
    }
    if (envGLU) {
        gluName = envGLU;
        if (verbose)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLTOOL: using env's GLTOOL_USE_GLULIB = %s\n", envGLU);
    }
    // A GL library kept from a call whose GLU load failed is not loaded
    // again; the GLU library is tried again, so that 1 always means both.
    if (!libGLHandle)
        libGLHandle = LoadLibraryA(glName);
    libGLUHandle = LoadLibraryA(gluName);
    if (!libGLHandle) {
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLERROR: cannot access OpenGL library %s\n", glName);
        return 0;
    }
    if (!libGLUHandle) {
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLERROR: cannot access GLU library %s\n", gluName);
        return 0;
    }
    if (verbose) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: loaded OpenGL library %s!\n", glName);
        log_print(LOG_OUT, LOG_FLUSH_ALL, "GLINFO: loaded GLU    library %s!\n", gluName);
    }
    libGLLoaded = 1;
    return 1;
}

// Entries found in a library stay callable only while it is loaded: an
// unload empties every table and arms the one-time wglGetProcAddress lookup
// again for the next library.
TAVORO_EXPORT int unloadGLLibrary(void)
{
    if (libGLHandle) {
        FreeLibrary(libGLHandle);
        libGLHandle = nullptr;
    }
    if (libGLUHandle) {
        FreeLibrary(libGLUHandle);
        libGLUHandle = nullptr;
    }
    libGLLoaded = 0;
    dispatch_clear_all();
    wglGetProcAddressFirstTry = 1;
    return 1;
}

TAVORO_EXPORT void *getGLProcAddressHelper(const char *glName, const char *gluName, const char *procName,
                                           int *method, int verbose)
{
    if (!loadGLLibrary(glName, gluName, verbose))
        return nullptr;
    if (!disp__wglGetProcAddress && wglGetProcAddressFirstTry) {
        void *p = symbol(libGLHandle, "wglGetProcAddress");
        if (!p)
            p = platform_wgl_entry("wglGetProcAddress");
        disp__wglGetProcAddress = platform_symbol_cast<decltype(disp__wglGetProcAddress)>(p);
        if (disp__wglGetProcAddress) {
            if (verbose) {
                log_print(LOG_OUT, LOG_FLUSH_ALL, "GLINFO: found wglGetProcAddress in %s\n", glName);
            }
        } else {
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: can't find wglGetProcAddress in %s\n", glName);
        }
    }
    wglGetProcAddressFirstTry = 0;

    void *address = nullptr;
    int code = 1;
    if (disp__wglGetProcAddress) {
        address = platform_symbol_cast<void *>(disp__wglGetProcAddress(procName));
    }
    if (!address) {
        code = 2;
        address = symbol(libGLHandle, procName);
        if (!address)
            address = platform_wgl_entry(procName);
    }
    if (!address) {
        code = 3;
        address = symbol(libGLUHandle, procName);
    }
    if (verbose) {
        if (address)
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: %s (%d): loaded !\n", procName, code);
        else
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: %s (%d): not implemented !\n", procName, code);
        log_flush(LOG_OUT, LOG_FLUSH_ALL);
    }
    if (method)
        *method = code;
    return address;
}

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
