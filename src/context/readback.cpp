// GLContext.tvoReadPixelGL2AWT: glReadPixels straight into a pinned Java array
// under pixel-store state set for the array, the caller's state put back.
#include <jni.h>
#include <stdint.h>

#include "context/context.h"
#include "loader/generated/dispatch.h"

namespace {
enum : GLenum {
    PACK_SWAP_BYTES = 0x0D00,
    PACK_LSB_FIRST = 0x0D01,
    PACK_ROW_LENGTH = 0x0D02,
    PACK_SKIP_ROWS = 0x0D03,
    PACK_SKIP_PIXELS = 0x0D04,
    PACK_ALIGNMENT = 0x0D05,
    UNPACK_SWAP_BYTES = 0x0CF0,
    UNPACK_LSB_FIRST = 0x0CF1,
    UNPACK_ROW_LENGTH = 0x0CF2,
    UNPACK_SKIP_ROWS = 0x0CF3,
    UNPACK_SKIP_PIXELS = 0x0CF4,
    UNPACK_ALIGNMENT = 0x0CF5,
};

const GLenum kStore[12] = {PACK_SWAP_BYTES,   PACK_LSB_FIRST,    PACK_ROW_LENGTH,  PACK_SKIP_ROWS,
                           PACK_SKIP_PIXELS,  PACK_ALIGNMENT,    UNPACK_SWAP_BYTES, UNPACK_LSB_FIRST,
                           UNPACK_ROW_LENGTH, UNPACK_SKIP_ROWS, UNPACK_SKIP_PIXELS, UNPACK_ALIGNMENT};

// Components of a pixel of a format; 0 for a format this check does not know.
int components(GLenum format)
{
    switch (format) {
    case 0x1900:  // GL_COLOR_INDEX
    case 0x1901:  // GL_STENCIL_INDEX
    case 0x1902:  // GL_DEPTH_COMPONENT
    case 0x1903:  // GL_RED
    case 0x1904:  // GL_GREEN
    case 0x1905:  // GL_BLUE
    case 0x1906:  // GL_ALPHA
    case 0x1909:  // GL_LUMINANCE
    case 0x8D94:  // GL_RED_INTEGER
    case 0x8D95:  // GL_GREEN_INTEGER
    case 0x8D96:  // GL_BLUE_INTEGER
    case 0x8D97:  // GL_ALPHA_INTEGER
        return 1;
    case 0x190A:  // GL_LUMINANCE_ALPHA
    case 0x8227:  // GL_RG
    case 0x8228:  // GL_RG_INTEGER
    case 0x84F9:  // GL_DEPTH_STENCIL
        return 2;
    case 0x1907:  // GL_RGB
    case 0x80E0:  // GL_BGR
    case 0x8D98:  // GL_RGB_INTEGER
    case 0x8D9A:  // GL_BGR_INTEGER
        return 3;
    case 0x1908:  // GL_RGBA
    case 0x80E1:  // GL_BGRA
    case 0x8000:  // GL_ABGR_EXT
    case 0x8D99:  // GL_RGBA_INTEGER
    case 0x8D9B:  // GL_BGRA_INTEGER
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
    case 0x1400:  // GL_BYTE
    case 0x1401:  // GL_UNSIGNED_BYTE
        return 1;
    case 0x1402:  // GL_SHORT
    case 0x1403:  // GL_UNSIGNED_SHORT
    case 0x140B:  // GL_HALF_FLOAT
        return 2;
    case 0x1404:  // GL_INT
    case 0x1405:  // GL_UNSIGNED_INT
    case 0x1406:  // GL_FLOAT
        return 4;
    case 0x8032:  // GL_UNSIGNED_BYTE_3_3_2
    case 0x8362:  // GL_UNSIGNED_BYTE_2_3_3_REV
        *packed = true;
        return 1;
    case 0x8033:  // GL_UNSIGNED_SHORT_4_4_4_4
    case 0x8034:  // GL_UNSIGNED_SHORT_5_5_5_1
    case 0x8363:  // GL_UNSIGNED_SHORT_5_6_5
    case 0x8364:  // GL_UNSIGNED_SHORT_5_6_5_REV
    case 0x8365:  // GL_UNSIGNED_SHORT_4_4_4_4_REV
    case 0x8366:  // GL_UNSIGNED_SHORT_1_5_5_5_REV
        *packed = true;
        return 2;
    case 0x8035:  // GL_UNSIGNED_INT_8_8_8_8
    case 0x8036:  // GL_UNSIGNED_INT_10_10_10_2
    case 0x8367:  // GL_UNSIGNED_INT_8_8_8_8_REV
    case 0x8368:  // GL_UNSIGNED_INT_2_10_10_10_REV
    case 0x84FA:  // GL_UNSIGNED_INT_24_8
    case 0x8C3B:  // GL_UNSIGNED_INT_10F_11F_11F_REV
    case 0x8C3E:  // GL_UNSIGNED_INT_5_9_9_9_REV
        *packed = true;
        return 4;
    default:
        return 0;
    }
}

// Whether a read lands inside an array of the given bytes, laid out by the
// pack parameters (alignment = the element size).  Reads of nothing fit;
// unknown formats and types, negative parameters and overflow do not.
bool readback_fits(int64_t arrayBytes, int rowLength, int skipPixels, int skipRows, int width, int height,
                   GLenum format, GLenum type, int alignment)
{
    if (rowLength < 0 || skipPixels < 0 || skipRows < 0)
        return false;
    if (width <= 0 || height <= 0)
        return true;  // GL writes nothing, or refuses the size itself
    const int64_t row = rowLength > 0 ? rowLength : width;
    int64_t stride, last;
    if (type == 0x1A00) {  // GL_BITMAP: one bit per index, rows padded to the alignment
        if (format != 0x1900 && format != 0x1901)
            return true;  // GL refuses the combination and writes nothing
        stride = (row + 8 * alignment - 1) / (8 * alignment) * alignment;
        last = (skipPixels + int64_t(width) + 7) / 8;
    } else {
        bool packed;
        int size = type_size(type, &packed);
        int n = components(format);
        if (!size || !n)
            return false;
        const int64_t group = packed ? size : int64_t(size) * n;
        stride = (group * row + alignment - 1) / alignment * alignment;
        last = (skipPixels + int64_t(width)) * group;
    }
    // Magnitudes stay below 2^62: every factor is below 2^31 and checked in steps.
    const int64_t rows = int64_t(skipRows) + height - 1;
    if (stride != 0 && rows > (INT64_MAX - last) / stride)
        return false;
    return rows * stride + last <= arrayBytes;
}

// The array is pinned critically, so GL writes into the Java array itself:
// HotSpot's Get<type>ArrayElements always copies (twice the bytes of the read
// on every call). It is pinned for the read alone (glReadPixels has written
// every pixel when it returns), so the garbage collector never waits on the
// state calls or the finish. It is released with mode 0: the checking VM
// hands out a copy without reporting one. Pixel-store parameters that
// already hold the value the read needs are neither set nor put back.
template <class Elem>
void read_pixels(JNIEnv *env, jint rowLength, jint skipPixels, jint skipRows, jint x, jint y, jint width, jint height,
                 jint format, jint type, jint buffer, jarray array, bool finish)
{
    if (!array)
        return;
    auto getv = disp__glGetIntegerv;
    auto store = disp__glPixelStorei;
    auto readBuffer = disp__glReadBuffer;
    auto readPixels = disp__glReadPixels;
    if (!getv || !store || !readBuffer || !readPixels)
        return;
    const int elem = int(sizeof(Elem));
    const int64_t bytes = int64_t(env->GetArrayLength(array)) * elem;
    if (!readback_fits(bytes, rowLength, skipPixels, skipRows, width, height, GLenum(format), GLenum(type), elem))
        return;
    GLint saved[12];
    for (int i = 0; i < 12; i++)
        getv(kStore[i], &saved[i]);
    const GLint set[12] = {0, 1, rowLength, skipRows, skipPixels, elem,
                           0, 1, finish ? width : 0, 0, 0, elem};
    for (int i = 0; i < 12; i++)
        if (saved[i] != set[i])
            store(kStore[i], set[i]);
    readBuffer(GLenum(buffer));
    if (auto data = static_cast<Elem *>(env->GetPrimitiveArrayCritical(array, nullptr))) {
        readPixels(x, y, width, height, GLenum(format), GLenum(type), data);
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
    JNIEnv *env, jobject, jint rowLength, jint skipPixels, jint skipRows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jbyteArray array)
{
    read_pixels<jbyte>(env, rowLength, skipPixels, skipRows, x, y, width, height, format, type, buffer, array, true);
}

JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3S(
    JNIEnv *env, jobject, jint rowLength, jint skipPixels, jint skipRows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jshortArray array)
{
    read_pixels<jshort>(env, rowLength, skipPixels, skipRows, x, y, width, height, format, type, buffer, array, true);
}

JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(
    JNIEnv *env, jobject, jint rowLength, jint skipPixels, jint skipRows, jint x, jint y, jint width, jint height,
    jint format, jint type, jint buffer, jintArray array)
{
    read_pixels<jint>(env, rowLength, skipPixels, skipRows, x, y, width, height, format, type, buffer, array, false);
}
}
