/*
 * Names freshly created GLU objects in the handle registry: each overload passes its type's GLU
 * delete function to one template, which undoes the creation when no name is given.
 */
#include "glu/glu_handles.h"

#include "loader/generated/dispatch.h"

namespace {
template <typename T, typename Delete> jlong named(T *obj, Delete undo)
{
    if (!obj)
        return 0;
    jlong h = handle_new(GluHandleKind<T>::kind, obj);
    if (!h && undo)
        undo(obj);
    return h;
}
}  // namespace

jlong glu_handle_new(GLUquadric *obj)
{
    return named(obj, disp__gluDeleteQuadric);
}

jlong glu_handle_new(GLUtesselator *obj)
{
    return named(obj, disp__gluDeleteTess);
}

jlong glu_handle_new(GLUnurbs *obj)
{
    return named(obj, disp__gluDeleteNurbsRenderer);
}
