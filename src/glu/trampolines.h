// The fixed functions GLU calls for tessellator, quadric and NURBS
// callbacks; each forwards to the Java method registered for its kind in
// the rendering context current now.
#pragma once

#include <stddef.h>

#include "loader/exports.h"
#include "platform/gltypes.h"

// The span of a GLU call that ends a polygon (inside its TessCall). The
// begin, vertex, end and edge-flag callbacks of GLU's render pass are
// queued and reach Java right after GLU returns, in runs delivered from one
// Java loop each (render_batch.h) or one by one, with the polygon's blocks
// held until the last has returned. Any other
// callback (combine, error) first delivers what is queued, so Java sees
// every callback in GLU's order; registrations are looked up as each is
// delivered. Spans nest (a callback may end another polygon).
class TessRender {
public:
    explicit TessRender(GLUtesselator *tess);
    ~TessRender();
    TessRender(const TessRender &) = delete;
    TessRender &operator=(const TessRender &) = delete;

private:
    GLUtesselator *tess_;
    size_t outer_start_;
    bool outer_on_;
};

extern "C" {

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN(GLenum type);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX(void *vertex_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END(void);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_ERROR(GLenum error);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR(GLenum error);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG(GLboolean flag);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE(GLdouble coords[3], void *vertex_data[4], GLfloat weight[4],
                                                   void **out_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN_DATA(GLenum type, void *polygon_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX_DATA(void *vertex_data, void *polygon_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END_DATA(void *polygon_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR_DATA(GLenum error, void *polygon_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG_DATA(GLboolean flag, void *polygon_data);
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE_DATA(GLdouble coords[3], void *vertex_data[4],
                                                        GLfloat weight[4], void **out_data, void *polygon_data);

}  // extern "C"

#define GLU_TESS_BEGIN 100100
#define GLU_TESS_VERTEX 100101
#define GLU_TESS_END 100102
#define GLU_TESS_ERROR 100103
#define GLU_ERROR 100103
#define GLU_TESS_EDGE_FLAG 100104
#define GLU_TESS_COMBINE 100105
#define GLU_TESS_BEGIN_DATA 100106
#define GLU_TESS_VERTEX_DATA 100107
#define GLU_TESS_END_DATA 100108
#define GLU_TESS_ERROR_DATA 100109
#define GLU_TESS_EDGE_FLAG_DATA 100110
#define GLU_TESS_COMBINE_DATA 100111
