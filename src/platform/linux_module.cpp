// Library loading over dlopen.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "platform/platform_internal.h"

// Maps library loading onto the dynamic linker, using the dlopen handles themselves as module
// handles. LoadLibraryA and GetProcAddress record error 126 or 127 when a load or lookup fails,
// while platform_module_open and platform_module_symbol leave the thread's error alone, so
// candidate names can be tried in turn.
HMODULE LoadLibraryA(LPCSTR name)
{
    void *h = name ? dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!h) {
        const char *why = dlerror();
        platform_set_error(126, why ? why : "The specified module could not be found.");
    }
    return static_cast<HMODULE>(h);
}

BOOL FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name)
        return nullptr;
    dlerror();
    void *p = dlsym(module, name);
    if (!p)
        platform_set_error(127, "The specified procedure could not be found.");
    return platform_symbol_cast<FARPROC>(p);
}

void *platform_module_open(const char *const *names)
{
    for (; names && *names; names++) {
        if (void *h = dlopen(*names, RTLD_NOW | RTLD_LOCAL))
            return h;
    }
    return nullptr;
}

void *platform_module_symbol(void *module, const char *name)
{
    return module ? dlsym(module, name) : nullptr;
}

HMODULE platform_load_jdk_library(const char *file)
{
    if (!file || strchr(file, '/'))
        return nullptr;
    // An exported JVM function serves as a marker: dladdr gives the path of the library that holds
    // it, from which the JDK's lib directory follows.
    void *sym = dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs");
    Dl_info info;
    if (!sym || !dladdr(sym, &info) || !info.dli_fname)
        return nullptr;
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s", info.dli_fname);
    // .../lib/server/libjvm.so -> .../lib/
    for (int cut = 0; cut < 2; cut++) {
        char *slash = strrchr(path, '/');
        if (!slash)
            return nullptr;
        *slash = 0;
    }
    size_t used = strlen(path);
    // snprintf returns the length it wanted, so a result equal to the space left already means a
    // lost character; a cut path is refused.
    if (snprintf(path + used, sizeof path - used, "/%s", file) >= int(sizeof path - used))
        return nullptr;
    return LoadLibraryA(path);
}
