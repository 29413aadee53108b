// How many elements (bytes, for untyped data) GL reads or writes through a
// pointer, for the size rules of catalogue/lengths.cat.  Sizes that depend
// on GL state (pixel store, texture levels, tables, maps) are read from the
// current context.  Arguments GL refuses give 0: GL then touches nothing.
// The pname tables (pname_*) give -1 for a pname they do not know.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "gl/generated/pname_counts.h"
#include "platform/gltypes.h"

inline int64_t nonneg(int64_t n) { return n > 0 ? n : 0; }

int64_t get_integer(GLenum pname);
int64_t tex_parameter_int(GLenum target, GLenum pname);

// Images under the unpack (GL reads) or pack (GL writes) pixel-store state.
int64_t unpack_1d(GLenum format, GLenum type, int64_t width);
int64_t unpack_2d(GLenum format, GLenum type, int64_t width, int64_t height);
int64_t unpack_3d(GLenum format, GLenum type, int64_t width, int64_t height, int64_t depth);
int64_t pack_1d(GLenum format, GLenum type, int64_t width);
int64_t pack_2d(GLenum format, GLenum type, int64_t width, int64_t height);
int64_t stipple_unpack_bytes();
int64_t stipple_pack_bytes();

// Images whose size GL holds: a texture level, tables and filters.
int64_t tex_image_bytes(GLenum target, GLint level, GLenum format, GLenum type);
int64_t compressed_image_bytes(GLenum target, GLint level);
int64_t color_table_bytes(GLenum target, GLenum format, GLenum type);
int64_t histogram_bytes(GLenum target, GLenum format, GLenum type);
int64_t convolution_width(GLenum target);
int64_t convolution_height(GLenum target);
int64_t convolution_bytes(GLenum target, GLenum format, GLenum type);

// Indices and lists by their type.
int64_t index_bytes(int64_t count, GLenum type);
int64_t call_lists_bytes(int64_t n, GLenum type);
// `count` values `stride` bytes apart, each of `size` bytes, in elements of
// that size.
int64_t strided_count(int64_t count, int64_t stride, int64_t size);

// Evaluator maps: control points by order and stride, and the map queries.
int64_t map1_count(GLenum target, int64_t stride, int64_t order);
int64_t map2_count(GLenum target, int64_t ustride, int64_t uorder, int64_t vstride, int64_t vorder);
int64_t map3_count(int64_t ustride, int64_t uorder, int64_t vstride, int64_t vorder, int64_t wstride, int64_t worder);
int64_t map_values(GLenum target, GLenum query);
int64_t pixel_map_size(GLenum map);
// The NV evaluators' control points in bytes, counting four components.
int64_t nv_control_points_bytes(GLenum type, int64_t ustride, int64_t vstride, int64_t uorder, int64_t vorder,
                                bool packed);
// An NV evaluator map's order in u or v (GL_MAP_ATTRIB_U/V_ORDER_NV).
int64_t nv_map_order(GLenum target, GLuint index, GLenum pname);
int64_t program_string_nv_bytes(GLuint id);

// GLU's NURBS: the control points of a curve or surface by knots, order and
// stride, and a trimming curve's points, in floats.
int64_t nurbs_curve_count(int64_t knots, int64_t stride, int64_t order, GLenum type);
int64_t nurbs_surface_count(int64_t sKnots, int64_t tKnots, int64_t sStride, int64_t tStride, int64_t sOrder,
                            int64_t tOrder, GLenum type);
int64_t pwl_count(int64_t count, int64_t stride, GLenum type);
// GLU reads the points of a type it knows only: for any other the library
// cannot say how far, and throws UnsupportedOperationException; false then.
bool nurbs_type_known(JNIEnv *env, GLenum type, const char *function, const char *argument);
