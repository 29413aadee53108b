// GLContext.tvoReadPixelGL2AWT: glReadPixels straight into a pinned Java array
// under pixel-store state set for the array, the caller's state put back.
#include <jni.h>
#include <stdint.h>

#include "context/context.h"
#include "gl/image_size.h"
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

// Whether a read lands inside an array of the given bytes, laid out by the
// pack parameters (alignment = the element size).  Reads of nothing fit;
// unknown formats and types, negative parameters and overflow do not.
bool readback_fits(int64_t arrayBytes, int rowLength, int skipPixels, int skipRows, int width, int height,
                   GLenum format, GLenum type, int alignment)
{
    if (width <= 0 || height <= 0)
        return rowLength >= 0 && skipPixels >= 0 && skipRows >= 0;
    bool bitmap;
    const int64_t group = pixel_group_bytes(format, type, &bitmap);
    if (bitmap && !group)
        return true;  // GL refuses the combination and writes nothing
    if (!group)
        return false;
    PixelStore store;
    store.rowLength = rowLength;
    store.skipPixels = skipPixels;
    store.skipRows = skipRows;
    store.alignment = alignment;
    const int64_t need = image_bytes(store, 2, group, bitmap, width, height, 1);
    return need >= 0 && need <= arrayBytes;
}

// The array is pinned critically, so GL writes into the Java array itself:
// HotSpot's Get<type>ArrayElements always copies (twice the bytes of the read
// on every call). Only GL calls run while it is pinned. It is released with
// mode 0: the checking VM hands out a copy without reporting one.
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
    auto data = static_cast<Elem *>(env->GetPrimitiveArrayCritical(array, nullptr));
    if (!data)
        return;  // the VM's OutOfMemoryError stays pending
    GLint saved[12];
    for (int i = 0; i < 12; i++)
        getv(kStore[i], &saved[i]);
    const GLint set[12] = {0, 1, rowLength, skipRows, skipPixels, elem,
                           0, 1, finish ? width : 0, 0, 0, elem};
    for (int i = 0; i < 12; i++)
        store(kStore[i], set[i]);
    readBuffer(GLenum(buffer));
    readPixels(x, y, width, height, GLenum(format), GLenum(type), data);
    for (int i = 0; i < 12; i++)
        store(kStore[i], saved[i]);
    if (finish) {
        if (disp__glFlush)
            disp__glFlush();
        if (disp__glFinish)
            disp__glFinish();
    }
    env->ReleasePrimitiveArrayCritical(array, data, 0);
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
