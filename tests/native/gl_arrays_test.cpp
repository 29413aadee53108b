// GL natives with arrays against real Mesa, in a headless context.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "gl/generated/gl_natives_decl.h"
#include "loader/generated/dispatch.h"
#include "support/capture.h"
#include "support/egl_context.h"
#include "support/fake.h"
#include "support/jvm.h"

#define GL_VIEWPORT 0x0BA2
#define GL_COLOR_BUFFER_BIT 0x4000
#define GL_RGBA 0x1908
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406
#define GL_TEXTURE_2D 0x0DE1
#define GL_VERTEX_ARRAY 0x8074
#define GL_TRIANGLES 0x0004
#define GL_SELECT 0x1C02
#define GL_RENDER 0x1C00
#define GL_PROJECTION 0x1701
#define GL_MODELVIEW 0x1700
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_SEPARABLE_2D 0x8012

namespace {
// Gives each test its own current context of W by H pixels, so GL state set by one test, such as
// matrices or client arrays, does not carry over through the context. The helpers copy Java arrays
// out, so a test compares what the array holds at that moment.
class MesaArrays : public testing::Test {
protected:
    void SetUp() override
    {
        env = test_env();
        context = egl_context_open(W, H);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // context and the table without checking them again.
        ASSERT_NE(context, nullptr);
        ASSERT_NE(disp__glReadPixels, nullptr);
    }
    void TearDown() override { egl_context_close(context); }

    std::vector<jint> ints(jintArray a)
    {
        std::vector<jint> v(static_cast<size_t>(env->GetArrayLength(a)));
        env->GetIntArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
        return v;
    }
    std::vector<jbyte> bytes(jbyteArray a)
    {
        std::vector<jbyte> v(static_cast<size_t>(env->GetArrayLength(a)));
        env->GetByteArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
        return v;
    }
    // System.gc is a request and not a guarantee. The tests use it to make it likelier that arrays
    // move or are collected while GL still holds their data.
    void gc()
    {
        jclass system = env->FindClass("java/lang/System");
        env->CallStaticVoidMethod(system, env->GetStaticMethodID(system, "gc", "()V"));
    }

    // A row of 32 RGBA pixels is 128 bytes, a multiple of GL's default pack alignment of 4.
    // Readbacks therefore have no padding, and pixel (x, y) starts at byte 4 * (y * W + x).
    static const int W = 32, H = 24;
    JNIEnv *env = nullptr;
    EglContext *context = nullptr;
};
}  // namespace

TEST_F(MesaArrays, QueriesAndReadbackIntoJavaArrays)
{
    jintArray viewport = env->NewIntArray(4);
    Java_tavoro_GLFuncZekJNI_glGetIntegerv(env, nullptr, GL_VIEWPORT, viewport);
    // A context's viewport starts as the size of the surface it is first made current with, so no
    // glViewport call is needed.
    EXPECT_EQ(ints(viewport), (std::vector<jint>{0, 0, W, H}));

    disp__glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    jbyteArray rgba = env->NewByteArray(W * H * 4);
    Java_tavoro_GLFuncZekJNI_glReadPixels__IIIIII_3B(env, nullptr, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    auto b = bytes(rgba);
    for (int i = 0; i < W * H; i++) {
        ASSERT_EQ(static_cast<uint8_t>(b[4 * i]), 255);
        // 0.5 * 255 is 127.5, which may be rounded either way, hence the tolerance of 1.
        ASSERT_NEAR(static_cast<uint8_t>(b[4 * i + 1]), 128, 1);
        ASSERT_EQ(b[4 * i + 2], 0);
    }
    jintArray packed = env->NewIntArray(W * H);
    Java_tavoro_GLFuncZekJNI_glReadPixels__IIIIII_3I(env, nullptr, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, packed);
    // On a little-endian machine the first byte in memory, red, is the low byte of the int and
    // alpha is the high byte. Both were cleared to 1.0 and so read 255.
    uint32_t first = static_cast<uint32_t>(ints(packed)[0]);
    EXPECT_EQ(first & 0xFF, 255u);
    EXPECT_EQ(first >> 24, 255u);
    EXPECT_EQ(disp__glGetError(), 0u);
}

TEST_F(MesaArrays, TexturesWithAndWithoutData)
{
    jintArray names = env->NewIntArray(2);
    Java_tavoro_GLFuncZekJNI_glGenTextures(env, nullptr, 2, names);
    auto n = ints(names);
    ASSERT_NE(n[0], 0);
    disp__glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(n[0]));
    // A null array asks GL for storage with undefined contents. It must reach GL as a null pointer
    // and raise no error.
    Java_tavoro_GLFuncZekJNI_glTexImage2D__IIIIIIII_3B(env, nullptr, GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                                                       GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(disp__glGetError(), 0u);
    jintArray texels = env->NewIntArray(16);
    std::vector<jint> in(16);
    for (int i = 0; i < 16; i++)
        in[static_cast<size_t>(i)] = 0x01020304 * (i + 1);
    // The texels run from 0x01020304 to 0x10203040. The largest byte is 4 * 16 = 64, so no byte
    // carries into the next and all sixteen differ.
    env->SetIntArrayRegion(texels, 0, 16, in.data());
    Java_tavoro_GLFuncZekJNI_glTexImage2D__IIIIIIII_3I(env, nullptr, GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                                                       GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ(ints(texels), in) << "an input array is not written back";
    jbyteArray back = env->NewByteArray(64);
    Java_tavoro_GLFuncZekJNI_glGetTexImage__IIII_3B(env, nullptr, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    auto got = bytes(back);
    // The data went in as int[] and came back as byte[]. Equal memory over 4 * 4 * 4 = 64 bytes
    // shows that neither path reorders bytes.
    EXPECT_EQ(memcmp(got.data(), in.data(), 64), 0);

    jbooleanArray resident = env->NewBooleanArray(2);
    jboolean all = Java_tavoro_GLFuncZekJNI_glAreTexturesResident(env, nullptr, 2, names, resident);
    EXPECT_EQ(ints(names), n) << "the names are an input";
    jboolean flags[2] = {9, 9};
    env->GetBooleanArrayRegion(resident, 0, 2, flags);
    // Either every texture is resident (and GL leaves the flags alone) or the
    // flags say which are.
    if (!all) {
        EXPECT_TRUE(flags[0] == 0 || flags[0] == 1);
    }
}

TEST_F(MesaArrays, SeparableFilterWithANullMiddleArray)
{
    jbyteArray row = env->NewByteArray(64), column = env->NewByteArray(64);
    // The null sits between two real arrays, so each array has to be matched with its own argument
    // and released without disturbing the others.
    Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(env, nullptr, GL_SEPARABLE_2D, GL_RGBA,
                                                                GL_UNSIGNED_BYTE, row, nullptr, column);
    disp__glGetError();  // Mesa has no imaging subset: an error, and no write
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(MesaArrays, VertexArraysDrawWhatTheJavaArrayHeldAtTheCall)
{
    disp__glMatrixMode(GL_PROJECTION);
    disp__glLoadIdentity();
    disp__glMatrixMode(GL_MODELVIEW);
    disp__glLoadIdentity();
    disp__glClearColor(0, 0, 0, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    disp__glColor4f(0, 1, 0, 1);
    // A triangle covering the left half of the viewport.
    const jfloat tri[] = {-1, -1, 0, -1, 1, 0, 0, 1, 0, -1, 1, 0, 0, 1, 0, 0, -1, 0};
    // 18 floats are six vertices of three coordinates, drawn below as two triangles that stay at x
    // <= 0.
    jfloatArray vertices = env->NewFloatArray(18);
    env->SetFloatArrayRegion(vertices, 0, 18, tri);
    // glVertexPointer only records an address, and GL reads the vertices later, in glDrawArrays.
    // The native must therefore give GL storage that outlives this call and does not follow the
    // Java array.
    Java_tavoro_GLFuncZekJNI_glVertexPointer__III_3F(env, nullptr, 3, GL_FLOAT, 0, vertices);
    // The Java array changes and the collector runs before GL reads it.
    std::vector<jfloat> moved(18, 0.99f);
    // With all coordinates at 0.99 the triangles would shrink to a point and draw nothing. If GL
    // still read the Java array, the green check below would fail.
    env->SetFloatArrayRegion(vertices, 0, 18, moved.data());
    // Twenty arrays of 100000 ints are about 8 MB of garbage, which gives the collector a reason
    // to run and move things.
    for (int i = 0; i < 20; i++)
        env->NewIntArray(100000);
    gc();
    disp__glEnableClientState(GL_VERTEX_ARRAY);
    disp__glDrawArrays(GL_TRIANGLES, 0, 6);
    disp__glFinish();
    std::vector<uint8_t> px(W * H * 4);
    disp__glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto green = [&](int x, int y) { return px[static_cast<size_t>(4 * (y * W + x) + 1)]; };
    // Pixel (8, 12) has its centre near (-0.47, 0.04) in clip space, inside the second triangle.
    // Pixel (24, 12) lies near x = 0.53, where nothing was drawn.
    EXPECT_EQ(green(W / 4, H / 2), 255) << "left half drawn";
    EXPECT_EQ(green(3 * W / 4, H / 2), 0) << "right half untouched";
    EXPECT_EQ(disp__glGetError(), 0u);

    // The pointer query hands a long[] the native address GL holds, and
    // leaves other element types alone.
    jobjectArray query = env->NewObjectArray(1, env->FindClass("[J"), env->NewLongArray(1));
    Java_tavoro_GLFuncZekJNI_glGetPointerv__I_3_3J(env, nullptr, 0x808E, query);
    jlong address = 0;
    // The address lands in the inner long[], so the test reads it back through the outer array's
    // element.
    env->GetLongArrayRegion(static_cast<jlongArray>(env->GetObjectArrayElement(query, 0)), 0, 1, &address);
    void *held = nullptr;
    // Asking GL directly gives the value to compare with. It must not be null, or two zeros would
    // agree and prove nothing.
    disp__glGetPointerv(0x808E, &held);
    EXPECT_NE(held, nullptr);
    EXPECT_EQ(address, reinterpret_cast<intptr_t>(held));
    jfloatArray inner = env->NewFloatArray(2);
    jobjectArray floats = env->NewObjectArray(1, env->FindClass("[F"), inner);
    Java_tavoro_GLFuncZekJNI_glGetPointerv__I_3_3F(env, nullptr, 0x808E, floats);
    // f starts at 1 while a new Java float array holds zeros. Reading 0 shows that the region was
    // fetched and that the native stored no address there.
    jfloat f[2] = {1, 1};
    env->GetFloatArrayRegion(inner, 0, 2, f);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(disp__glGetError(), 0u);
}

// Every format keeps the one block its arrays point into, wherever the
// vertex lies in it; a format GL refuses keeps the block before.
TEST_F(MesaArrays, InterleavedArraysDrawFromTheirBlockInEveryFormat)
{
    // The numbers count components, except that normal is a flag for three floats. The parts lie
    // in each vertex in the order of the fields. The last row, with 4, 4, 1 and 4, gives 4 + 4 + 3
    // + 4 = 15 floats, or 60 bytes a vertex and 180 for the block.
    struct Format {
        GLenum format;
        int texcoords, color, normal, vertex;  // color: 0 none, 1 four bytes, 3 or 4 floats
    } formats[] = {
        {0x2A20, 0, 0, 0, 2}, {0x2A21, 0, 0, 0, 3}, {0x2A22, 0, 1, 0, 2}, {0x2A23, 0, 1, 0, 3},
        {0x2A24, 0, 3, 0, 3}, {0x2A25, 0, 0, 1, 3}, {0x2A26, 0, 4, 1, 3}, {0x2A27, 2, 0, 0, 3},
        {0x2A28, 4, 0, 0, 4}, {0x2A29, 2, 1, 0, 3}, {0x2A2A, 2, 3, 0, 3}, {0x2A2B, 2, 0, 1, 3},
        {0x2A2C, 2, 4, 1, 3}, {0x2A2D, 4, 4, 1, 4},
    };
    disp__glMatrixMode(GL_PROJECTION);
    disp__glLoadIdentity();
    disp__glMatrixMode(GL_MODELVIEW);
    disp__glLoadIdentity();
    // Draws three vertices from the arrays as they are now and returns the middle pixel. Red reads
    // as 0xFF0000FF on a little-endian machine, and 0xFFFF0000 is the blue background, meaning
    // nothing was drawn there. The current colour is set to red each time for the formats without
    // a colour, and because drawing with a colour array leaves it undefined.
    auto centre_after_draw = [&] {
        disp__glClearColor(0, 0, 1, 1);
        disp__glClear(GL_COLOR_BUFFER_BIT);
        disp__glColor4f(1, 0, 0, 1);
        disp__glDrawArrays(GL_TRIANGLES, 0, 3);
        uint32_t c = 0;
        disp__glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
        return c;
    };
    const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};  // covers the viewport
    for (const Format &f : formats) {
        SCOPED_TRACE(f.format);
        std::vector<unsigned char> block;
        // Appends raw bytes to the block. A size of 0 appends nothing, which is how a part that
        // the format lacks is skipped.
        auto put = [&](const void *p, size_t n) {
            block.insert(block.end(), static_cast<const unsigned char *>(p), static_cast<const unsigned char *>(p) + n);
        };
        for (const auto &corner : corners) {
            const float zeros[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, normal[3] = {0, 0, 1};
            const unsigned char red_bytes[4] = {255, 0, 0, 255};
            // Texturing and lighting are off in a new context, so texture coordinates and normals
            // do not change the colour. They only move the vertex further into the block, which is
            // the case under test.
            put(zeros, sizeof(float) * size_t(f.texcoords));
            if (f.color == 1)
                put(red_bytes, 4);
            else
                put(red, sizeof(float) * size_t(f.color));
            put(normal, f.normal ? sizeof normal : 0);
            const float v[4] = {corner[0], corner[1], 0, 1};
            put(v, sizeof(float) * size_t(f.vertex));
        }
        jbyteArray data = env->NewByteArray(jsize(block.size()));
        env->SetByteArrayRegion(data, 0, jsize(block.size()), reinterpret_cast<const jbyte *>(block.data()));
        // The stride of 0 means tightly packed vertices. glInterleavedArrays itself enables the
        // arrays its format uses and disables the rest, so no glEnableClientState is needed before
        // the draw.
        Java_tavoro_GLFuncZekJNI_glInterleavedArrays__II_3B(env, nullptr, jint(f.format), 0, data);
        ASSERT_EQ(disp__glGetError(), 0u);
        // Storage freed too early would be handed out again here.
        std::vector<void *> reused;
        // Twelve sizes from the block's own upwards, in steps of 8. The 0xFF fill makes every
        // float a NaN, so a block that had been freed and handed out again would no longer draw
        // red.
        for (size_t n = block.size(); n < block.size() + 96; n += 8) {
            reused.push_back(malloc(n));
            memset(reused.back(), 0xFF, n);
        }
        EXPECT_EQ(centre_after_draw(), 0xFF0000FFu);
        // GL keeps its old pointers when it refuses a format, so the native must keep the old
        // block too. The second draw reads through those pointers.
        Java_tavoro_GLFuncZekJNI_glInterleavedArrays__II_3B(env, nullptr, 0x1234, 0, data);
        EXPECT_EQ(disp__glGetError(), 0x0500u);  // GL_INVALID_ENUM
        EXPECT_EQ(centre_after_draw(), 0xFF0000FFu);
        for (void *p : reused)
            free(p);
        // Dropping the reference in each round keeps the fourteen formats from piling up local
        // references.
        env->DeleteLocalRef(data);
    }
}
// A list of vertex arrays is kept as one block, the table then the arrays;
// GL points its vertex array at the first array in it, not at the table.
TEST_F(MesaArrays, PointerListKeepsItsBlock)
{
    // The dispatch table is global, so the entry is saved here, whatever it holds, and put back
    // straight after the one call that needs the replacement.
    auto entry = disp__glVertexPointerListIBM;
    // As a driver with the extension does it.
    disp__glVertexPointerListIBM = [](GLint size, GLenum type, GLint stride, const void **list, GLint) {
        // Only list[0] is used, so the draw below depends on the first array in the block. A
        // lambda without captures converts to the plain function pointer the table holds.
        disp__glVertexPointer(size, type, stride, list[0]);
    };
    disp__glMatrixMode(GL_PROJECTION);
    disp__glLoadIdentity();
    disp__glMatrixMode(GL_MODELVIEW);
    disp__glLoadIdentity();
    const jfloat corners[] = {-1, -1, 3, -1, -1, 3};  // covers the viewport
    jfloatArray vertices = env->NewFloatArray(6);
    env->SetFloatArrayRegion(vertices, 0, 6, corners);
    // The initial element fills both slots, so the list names the same float[] twice.
    jobjectArray list = env->NewObjectArray(2, env->FindClass("[F"), vertices);
    Java_tavoro_GLFuncZekJNI_glVertexPointerListIBM__III_3_3FI(env, nullptr, 2, GL_FLOAT, 0, list, 2);
    disp__glVertexPointerListIBM = entry;
    // Storage freed too early would be handed out again here.
    std::vector<void *> reused;
    // With 8-byte pointers, two table entries and two arrays of 24 bytes make 16 + 48 = 64 bytes.
    // The sizes from 8 to 248 surround that, so a freed block would probably be reused and
    // overwritten.
    for (size_t n = 8; n < 256; n += 8) {
        reused.push_back(malloc(n));
        memset(reused.back(), 0xFF, n);
    }
    disp__glEnableClientState(GL_VERTEX_ARRAY);
    disp__glClearColor(0, 0, 1, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    disp__glColor4f(1, 0, 0, 1);
    disp__glDrawArrays(GL_TRIANGLES, 0, 3);
    uint32_t c = 0;
    disp__glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    // Red means the vertices were still intact after the allocations. Blue would be the clear
    // colour, with nothing drawn at the centre.
    EXPECT_EQ(c, 0xFF0000FFu);
    disp__glDisableClientState(GL_VERTEX_ARRAY);
    for (void *p : reused)
        free(p);
    EXPECT_EQ(disp__glGetError(), 0u);
}

// More inner arrays than the VM's default room for local references: the
// checking VM has nothing to say, and every inner array is drawn.
TEST_F(MesaArrays, MultiDrawWithManyInnerArrays)
{
    disp__glMatrixMode(GL_PROJECTION);
    disp__glLoadIdentity();
    disp__glMatrixMode(GL_MODELVIEW);
    disp__glLoadIdentity();
    disp__glClearColor(0, 0, 0, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    disp__glColor4f(0, 1, 0, 1);
    // Column k of the W columns is covered by two triangles of vertices 4k..4k+3.
    const int n = W + 1;  // the last list draws column 0 again
    std::vector<jfloat> vertices;
    for (int k = 0; k < W; k++) {
        // Clip space is 2 wide, so each column is 2 / 32 = 0.0625 wide, exactly one pixel. Column
        // 0 runs from -1 to -0.9375.
        float x0 = -1 + 2.0f * k / W, x1 = -1 + 2.0f * (k + 1) / W;
        for (float v : {x0, -1.0f, x1, -1.0f, x1, 1.0f, x0, 1.0f})
            vertices.push_back(v);
    }
    jfloatArray points = env->NewFloatArray(jsize(vertices.size()));
    env->SetFloatArrayRegion(points, 0, jsize(vertices.size()), vertices.data());
    Java_tavoro_GLFuncZekJNI_glVertexPointer__III_3F(env, nullptr, 2, GL_FLOAT, 0, points);
    disp__glEnableClientState(GL_VERTEX_ARRAY);
    env->PushLocalFrame(16);  // as a call from Java has
    jobjectArray lists = env->NewObjectArray(n, env->FindClass("[I"), nullptr);
    std::vector<jint> counts(n, 6);
    for (jint k = 0; k < W; k++) {
        // Two triangles share the diagonal from the first to the third corner. For k = 1 the
        // indices are 4, 5, 6 and 4, 6, 7.
        const jint quad[] = {4 * k, 4 * k + 1, 4 * k + 2, 4 * k, 4 * k + 2, 4 * k + 3};
        jintArray list = env->NewIntArray(6);
        env->SetIntArrayRegion(list, 0, 6, quad);
        env->SetObjectArrayElement(lists, k, list);
        // The test gives up its own reference to each list, so the frame of 16 is not used up
        // before the native asks for its 33 inner arrays.
        env->DeleteLocalRef(list);
    }
    env->SetObjectArrayElement(lists, W, env->GetObjectArrayElement(lists, 0));
    jintArray count = env->NewIntArray(n);
    env->SetIntArrayRegion(count, 0, n, counts.data());
    ASSERT_NE(disp__glMultiDrawElementsEXT, nullptr);
    // The capture surrounds only the native call, so any text in it, including a warning from the
    // checking VM, was printed during that call.
    capture_start();
    Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3II(env, nullptr, GL_TRIANGLES, count, 0x1405, lists, n);
    auto printed = capture_end();
    // Releases the references made since PushLocalFrame. The lists and counts must not be used
    // after this, and the pixel check needs neither.
    env->PopLocalFrame(nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(printed.first + printed.second, "");
    std::vector<uint8_t> px(W * H * 4);
    disp__glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // One row is enough because each quad spans the full height. A skipped list would leave its
    // column at the black clear colour, with green 0.
    for (int x = 0; x < W; x++)
        EXPECT_EQ(px[static_cast<size_t>(4 * ((H / 2) * W + x) + 1)], 255) << "column " << x;
    disp__glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(disp__glGetError(), 0u);
}

TEST_F(MesaArrays, SelectionHitsArriveInTheJavaArray)
{
    jintArray hits = env->NewIntArray(64);
    // GL requires the selection buffer to be set before selection mode is entered, and writes hit
    // records to it until the mode is left.
    Java_tavoro_GLFuncZekJNI_glSelectBuffer(env, nullptr, 64, hits);
    // glRenderMode returns the result of the mode being left. Coming from normal rendering that is
    // 0.
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glRenderMode(env, nullptr, GL_SELECT), 0);
    disp__glInitNames();
    // Names are ignored outside selection mode, so the push has to come after the switch. The
    // triangle lies within the view volume and therefore produces a hit.
    disp__glPushName(7);
    disp__glBegin(GL_TRIANGLES);
    disp__glVertex2f(-0.5f, -0.5f);
    disp__glVertex2f(0.5f, -0.5f);
    disp__glVertex2f(0.0f, 0.5f);
    disp__glEnd();
    // The collector gets its chance while GL still holds the buffer, so the hits must reach the
    // Java array even if it has moved.
    gc();
    // Leaving selection mode returns the number of hit records, here one, and by the time it
    // returns the hits must be in the Java array.
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glRenderMode(env, nullptr, GL_RENDER), 1);
    auto h = ints(hits);
    // A hit record is the name count, the least and greatest depth, then the names. With one name
    // on the stack, that name is therefore at index 3.
    EXPECT_EQ(h[0], 1) << "one name on the stack";
    EXPECT_EQ(h[3], 7) << "the name";
    EXPECT_EQ(disp__glGetError(), 0u);
}
