// GLContext.tvoReadPixelGL2AWT: glReadPixels straight into a pinned Java array
// under pixel-store state set for the array, the caller's state put back.
#include <jni.h>
#include <stdint.h>

#include "context/context.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {
const GLenum kStore[12] = {GL_PACK_SWAP_BYTES,    GL_PACK_LSB_FIRST,    GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,
                           GL_PACK_SKIP_PIXELS,   GL_PACK_ALIGNMENT,    GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,
                           GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};

// Components of a pixel of a format; 0 for a format this check does not know.
int components(GLenum format)
{
    switch (format) {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED_INTEGER:
    case GL_GREEN_INTEGER:
    case GL_BLUE_INTEGER:
    case GL_ALPHA_INTEGER:
        return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL:
        return 2;
    case GL_RGB:
    case GL_BGR:
    case GL_RGB_INTEGER:
    case GL_BGR_INTEGER:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
    case GL_ABGR_EXT:
    case GL_RGBA_INTEGER:
    case GL_BGRA_INTEGER:
        return 4;
    default:
        return 0;
    }
}

// Bytes of one element of a type, and whether the type packs a whole pixel
// into that element; 0 for a type this check does not know.
int type_size(GLenum type, bool *packed)
{
    *packed = false;
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    case GL_UNSIGNED_BYTE_3_3_2:
    case GL_UNSIGNED_BYTE_2_3_3_REV:
        *packed = true;
        return 1;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        *packed = true;
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
        *packed = true;
        return 4;
    default:
        return 0;
    }
}

// Whether a read lands inside an array of the given bytes, laid out by the
// pack parameters (alignment = the element size).  Reads of nothing fit;
// unknown formats and types, negative parameters and overflow do not.
bool readback_fits(int64_t array_bytes, int row_length, int skip_pixels, int skip_rows, int width, int height,
                   GLenum format, GLenum type, int alignment)
{
    if (row_length < 0 || skip_pixels < 0 || skip_rows < 0)
        return false;
    if (width <= 0 || height <= 0)
        return true;  // GL writes nothing, or refuses the size itself
    const int64_t row = row_length > 0 ? row_length : width;
    int64_t stride, last;
    if (type == GL_BITMAP) {  // one bit per index, rows padded to the alignment
        if (format != GL_COLOR_INDEX && format != GL_STENCIL_INDEX)
            return true;  // GL refuses the combination and writes nothing
        stride = (row + 8 * alignment - 1) / (8 * alignment) * alignment;
        last = (skip_pixels + int64_t(width) + 7) / 8;
    } else {
        bool packed;
        int size = type_size(type, &packed);
        int n = components(format);
        if (!size || !n)
            return false;
        const int64_t group = packed ? size : int64_t(size) * n;
        stride = (group * row + alignment - 1) / alignment * alignment;
        last = (skip_pixels + int64_t(width)) * group;
    }
    // Magnitudes stay below 2^62: every factor is below 2^31 and checked in steps.
    const int64_t rows = int64_t(skip_rows) + height - 1;
    if (stride != 0 && rows > (INT64_MAX - last) / stride)
        return false;
    return rows * stride + last <= array_bytes;
}

// The array is pinned critically, so GL writes into the Java array itself:
// HotSpot's Get<type>ArrayElements always copies (twice the bytes of the read
// on every call). It is pinned for the read alone (glReadPixels has written
// every pixel when it returns), so the garbage collector never waits on the
// state calls or the finish. It is released with mode 0: the checking VM
// hands out a copy without reporting one. Pixel-store parameters that
// already hold the value the read needs are neither set nor put back.
template <class Elem>
void read_pixels(JNIEnv *env, jint row_length, jint skip_pixels, jint skip_rows, jint x, jint y, jint width, jint height,
                 jint format, jint type, jint buffer, jarray array, bool finish)
{
    if (!array)
        return;
    auto getv = disp__glGetIntegerv;
    auto store = disp__glPixelStorei;
    auto read_buffer = disp__glReadBuffer;
    auto read_pixels_fn = disp__glReadPixels;
    if (!getv || !store || !read_buffer || !read_pixels_fn)
        return;
    const int elem = int(sizeof(Elem));
    const int64_t bytes = int64_t(env->GetArrayLength(array)) * elem;
    if (!readback_fits(bytes, row_length, skip_pixels, skip_rows, width, height, GLenum(format), GLenum(type), elem))
        return;
    GLint saved[12];
    for (int i = 0; i < 12; i++)
        getv(kStore[i], &saved[i]);
    const GLint set[12] = {0, 1, row_length, skip_rows, skip_pixels, elem,
                           0, 1, finish ? width : 0, 0, 0, elem};
    for (int i = 0; i < 12; i++)
        if (saved[i] != set[i])
            store(kStore[i], set[i]);
    read_buffer(GLenum(buffer));
    if (auto data = static_cast<Elem *>(env->GetPrimitiveArrayCritical(array, nullptr))) {
        read_pixels_fn(x, y, width, height, GLenum(format), GLenum(type), data);
        env->ReleasePrimitiveArrayCritical(array, data, 0);
    }  // else the VM's OutOfMemoryError stays pending
    for (int i = 0; i < 12; i++)
        if (saved[i] != set[i])
            store(kStore[i], saved[i]);
    if (finish) {
        if (disp__glFlush)
            disp__glFlush();
        if (disp__glFinish)
            disp__glFinish();
    }
}
}  // namespace

extern "C" {
JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(
    JNIEnv *env, jobject, jint row_length, jint skip_pixels, jint skip_rows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jbyteArray array)
{
    read_pixels<jbyte>(env, row_length, skip_pixels, skip_rows, x, y, width, height, format, type, buffer, array, true);
}

JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3S(
    JNIEnv *env, jobject, jint row_length, jint skip_pixels, jint skip_rows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jshortArray array)
{
    read_pixels<jshort>(env, row_length, skip_pixels, skip_rows, x, y, width, height, format, type, buffer, array, true);
}

JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(
    JNIEnv *env, jobject, jint row_length, jint skip_pixels, jint skip_rows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jintArray array)
{
    read_pixels<jint>(env, row_length, skip_pixels, skip_rows, x, y, width, height, format, type, buffer, array, false);
}
}
