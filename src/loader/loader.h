// Library entry, GL library loader and the lookup of entry points.
#pragma once

#include "loader/exports.h"

#define LIB_NAME_SIZE 800

extern "C" {
extern TAVORO_EXPORT char libGLName[LIB_NAME_SIZE];
extern TAVORO_EXPORT char libGLUName[LIB_NAME_SIZE];
extern TAVORO_EXPORT const char *GLTOOL_USE_GLLIB;
extern TAVORO_EXPORT const char *GLTOOL_USE_GLULIB;

TAVORO_EXPORT int loadGLLibrary(const char *gl_name, const char *glu_name, int verbose);
TAVORO_EXPORT int unloadGLLibrary(void);
TAVORO_EXPORT void *getGLProcAddressHelper(const char *gl_name, const char *glu_name, const char *proc_name,
                                           int *method, int verbose);

TAVORO_EXPORT int fetch_GL_FUNCS(const char *gl_name, const char *glu_name, int force, int refetch, int verbose);
TAVORO_EXPORT int fetch_WGL_FUNCS(const char *gl_name, const char *glu_name, int force, int refetch, int verbose);
}

// An entry of the registry's later commands: the GL library's export, else
// the current context's lookup (which answers for what the context offers);
// null when the GL library is not loaded.
void *loader_later_entry(const char *name);

// Whether the GL library is loaded now.
bool loader_gl_loaded();
bool loader_glu_loaded();
// Whether a fill of the GL and GLU tables has completed since the last forced fill.
bool fetch_tables_filled();
// Returns the loader and the table fills to the state the library is loaded
// in: libraries unloaded, default names, first fetch still to come.
void loader_reset(void);
void fetch_reset(void);

// The platform's GL and GLU library names.
#if defined(_WIN32)
#  define DEFAULT_GL_LIBRARY "OPENGL32.DLL"
#  define DEFAULT_GLU_LIBRARY "GLU32.DLL"
#else
#  define DEFAULT_GL_LIBRARY "libGL.so.1"
#  define DEFAULT_GLU_LIBRARY "libGLU.so.1"
#endif
