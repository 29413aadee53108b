// The Win32 API that the rest of the library calls on.  On Windows it is the
// real API; elsewhere the platform backends (linux_*.cpp) provide the same
// names over dlopen, EGL and X11.
#pragma once

#if defined(_WIN32)
#  include <windows.h>
#else
#include <stdint.h>

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef void *HANDLE;
typedef void *HLOCAL;
typedef struct PlatformModule *HMODULE;
typedef HMODULE HINSTANCE;
typedef struct PlatformDC *HDC;
typedef struct PlatformGLRC *HGLRC;
typedef int (*PROC)(void);
typedef int (*FARPROC)(void);

#ifndef TRUE
#  define TRUE 1
#  define FALSE 0
#endif
#define WINAPI

// Library loading.
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Last error of the calling thread, with the text the failing call left.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((unsigned)(s)) << 10) | (unsigned)(p))
DWORD GetLastError(void);
void SetLastError(DWORD code);
DWORD FormatMessageA(DWORD flags, const void *source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void *arguments);
HLOCAL LocalFree(HLOCAL mem);
#endif

// The platform's own implementation of a WGL function, for GL libraries that
// export none (every GL library but Windows' own); null when there is none.
#if defined(_WIN32)
inline void *platform_wgl_entry(const char *) { return nullptr; }
#else
void *platform_wgl_entry(const char *name);
#endif
