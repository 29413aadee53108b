// GL, GLU and WGL types as the dispatch entries declare them.
#pragma once

#include <stddef.h>
#include "platform/platform.h"

#if defined(_WIN32)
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

typedef struct GLUquadric GLUquadric;
typedef struct GLUnurbs GLUnurbs;
typedef struct GLUtesselator GLUtesselator;
typedef void (GLAPIENTRY *_GLUfuncptr)(void);
