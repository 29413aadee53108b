// GL, GLU and WGL types as the dispatch entries declare them.
#pragma once

#include <stddef.h>
#include "platform/platform.h"

#if defined(_WIN32)
// On 32-bit Windows GL functions and callbacks use stdcall, where the callee clears the stack. A
// pointer type declared without it would leave the stack wrong after a call.
#  define GLAPIENTRY __stdcall
#else
#  define GLAPIENTRY
#endif

typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLboolean;
typedef signed char GLbyte;
typedef short GLshort;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void GLvoid;

// The later registry's types.
typedef char GLchar;
typedef char GLcharARB;
typedef unsigned int GLhandleARB;
// Holds the bits of a 16-bit float, not a number to calculate with: 1.0 is 0x3C00.
typedef unsigned short GLhalf;
typedef unsigned short GLhalfARB;
typedef unsigned short GLhalfNV;
// Signed 16.16 fixed point: 1.0 is 0x00010000 and 1.5 is 0x00018000.
typedef int GLfixed;
typedef int GLclampx;
// Follows the pointer size. A long would stay at 32 bits on 64-bit Windows and cut large buffer
// offsets.
typedef ptrdiff_t GLintptr;
typedef ptrdiff_t GLintptrARB;
typedef ptrdiff_t GLsizeiptr;
typedef ptrdiff_t GLsizeiptrARB;
typedef long long GLint64;
typedef long long GLint64EXT;
typedef unsigned long long GLuint64;
typedef unsigned long long GLuint64EXT;
typedef struct __GLsync *GLsync;
typedef void *GLeglClientBufferEXT;
typedef void *GLeglImageOES;
typedef GLintptr GLvdpauSurfaceNV;
struct _cl_context;
struct _cl_event;
// The driver calls through this type, so a callback must be declared with GLAPIENTRY as well.
typedef void (GLAPIENTRY *GLDEBUGPROC)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                       const GLchar *message, const void *userParam);
typedef GLDEBUGPROC GLDEBUGPROCARB;
typedef GLDEBUGPROC GLDEBUGPROCKHR;
typedef void (GLAPIENTRY *GLDEBUGPROCAMD)(GLuint id, GLenum category, GLenum severity, GLsizei length,
                                          const GLchar *message, void *userParam);
typedef void (GLAPIENTRY *GLVULKANPROCNV)(void);

typedef struct GLUquadric GLUquadric;
typedef struct GLUnurbs GLUnurbs;
typedef struct GLUtesselator GLUtesselator;
typedef void (GLAPIENTRY *_GLUfuncptr)(void);
