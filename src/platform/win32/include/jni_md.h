/* Machine-dependent JNI types for 32- and 64-bit Windows, included by the
   JDK's jni.h.  Natives are __stdcall (on x86-64 the one calling convention)
   and exported from the DLL; jint is a Win32 long (32 bits at both widths)
   and jlong a 64-bit __int64, as JNI fixes them. */
#ifndef TAVORO_JNI_MD_H
#define TAVORO_JNI_MD_H

#ifndef _WIN32
#  error "this jni_md.h is for Windows builds"
#endif

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef __int64 jlong;
typedef signed char jbyte;

#endif
