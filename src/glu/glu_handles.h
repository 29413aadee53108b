// GLU objects handed to Java as names in the registry of live handles. The
// kind of a name follows from the object's type, so a quadric's handle never
// reaches a tessellator native.
#pragma once

#include <jni.h>

#include "jni/handle_registry.h"
#include "platform/gltypes.h"

template <typename T> struct GluHandleKind;
template <> struct GluHandleKind<GLUquadric> { static const HandleKind kind = HANDLE_QUADRIC; };
template <> struct GluHandleKind<GLUtesselator> { static const HandleKind kind = HANDLE_TESSELLATOR; };
template <> struct GluHandleKind<GLUnurbs> { static const HandleKind kind = HANDLE_NURBS; };

// The handle of a new GLU object, 0 for none. When the registry cannot name
// it the object is deleted again.
jlong glu_handle_new(GLUquadric *obj);
jlong glu_handle_new(GLUtesselator *obj);
jlong glu_handle_new(GLUnurbs *obj);

// The object a live handle names; false, with IllegalArgumentException
// pending, for 0 and for any handle that names no live object of the type.
template <typename T> bool glu_handle_arg(JNIEnv *env, jlong handle, const char *native, T **obj)
{
    *obj = static_cast<T *>(handle_arg(env, handle, GluHandleKind<T>::kind, native));
    return *obj != nullptr;
}

// The same, and the handle ends there: the object is the caller's to delete.
template <typename T> bool glu_handle_end(JNIEnv *env, jlong handle, const char *native, T **obj)
{
    *obj = static_cast<T *>(handle_end(handle, GluHandleKind<T>::kind));
    if (!*obj)
        handle_arg(env, handle, GluHandleKind<T>::kind, native);  // names nothing: its exception
    return *obj != nullptr;
}
