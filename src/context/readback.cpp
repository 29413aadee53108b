// GLContext.tvoReadPixelGL2AWT: glReadPixels straight into a pinned Java array
// under pixel-store state set for the array, the caller's state put back.
#include <jni.h>
#include <stdint.h>

#include <stdio.h>

#include "context/context.h"
#include "gl/image_size.h"
#include "gl/read_resolve.h"
#include "jni/args/arg_refuse.h"
#include "jni/critical.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"
#include "platform/gltypes.h"

namespace {
const GLenum kStore[12] = {GL_PACK_SWAP_BYTES,    GL_PACK_LSB_FIRST,    GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,
                           GL_PACK_SKIP_PIXELS,   GL_PACK_ALIGNMENT,    GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,
                           GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};

// Bytes from the array's start to the end of the read, laid out by the pack
// parameters (alignment = the element size), as the GL natives count them:
// reads of nothing and GL_BITMAP with another format need none, a format
// or type not known here the widest pixel, and negative parameters or
// overflow more than any array holds.
int64_t readback_bytes(int row_length, int skip_pixels, int skip_rows, int width, int height, GLenum format,
                       GLenum type, int alignment)
{
    if (row_length < 0 || skip_pixels < 0 || skip_rows < 0)
        return INT64_MAX;
    if (width <= 0 || height <= 0)
        return 0;
    bool bitmap;
    int64_t group = pixel_group_bytes(format, type, &bitmap);
    if (bitmap && !group)
        return 0;  // GL refuses the combination and writes nothing
    if (!group)
        group = 16;
    PixelStore store;
    store.row_length = row_length;
    store.skip_pixels = skip_pixels;
    store.skip_rows = skip_rows;
    store.alignment = alignment;
    const int64_t need = image_bytes(store, 2, group, bitmap, width, height, 1);
    return need >= 0 ? need : INT64_MAX;
}

// The pixel pack buffer bound, 0 for none: with one bound GL would take the
// array's address as an offset into it.  Asked only of a GL that has the
// binding (2.1 on), where the query raises no error.
GLint pack_buffer_bound()
{
    int major = 0, minor = 0;
    const char *version = disp__glGetString ? reinterpret_cast<const char *>(disp__glGetString(GL_VERSION)) : nullptr;
    if (!version || sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21)
        return 0;
    GLint bound = 0;
    disp__glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &bound);
    return bound;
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
    const int64_t need =
        readback_bytes(row_length, skip_pixels, skip_rows, width, height, GLenum(format), GLenum(type), elem);
    if (need > bytes) {
        arg_refuse_short(env, "tvoReadPixelGL2AWT", "pixels", need, bytes, true);
        return;
    }
    if (const GLint bound = pack_buffer_bound()) {
        jnitoolsThrowByName(env, "java/lang/IllegalStateException",
                            "tvoReadPixelGL2AWT: pixels is an array, but GL_PIXEL_PACK_BUFFER_BINDING is %d", int(bound));
        return;
    }
    GLint saved[12];
    for (int i = 0; i < 12; i++)
        getv(kStore[i], &saved[i]);
    const GLint set[12] = {0, 1, row_length, skip_rows, skip_pixels, elem,
                           0, 1, finish ? width : 0, 0, 0, elem};
    for (int i = 0; i < 12; i++)
        if (saved[i] != set[i])
            store(kStore[i], set[i]);
    read_buffer(GLenum(buffer));
    // Any multisampled default framebuffer, a window's too: llvmpipe hands
    // out one sample per pixel of either.
    ReadResolve resolve;
    GLint read_x = x, read_y = y;
    read_resolve_begin(&resolve, &read_x, &read_y, width, height, GLenum(format),
                       read_resolve_surfaces.load(std::memory_order_relaxed) && read_resolve_marked());
    if (auto data = static_cast<Elem *>(jni_pin(env, array, nullptr))) {
        read_pixels_fn(read_x, read_y, width, height, GLenum(format), GLenum(type), data);
        jni_unpin(env, array, data, 0);
    }  // else the VM's OutOfMemoryError stays pending
    if (resolve.active)
        read_resolve_end(&resolve);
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
