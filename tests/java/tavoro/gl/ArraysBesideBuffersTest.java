package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static tavoro.GL46.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

import tavoro.GLFunc;
import tavoro.GLUFunc;
import tavoro.test.TestLibrary;

/**
 * Java arrays and direct buffers where GL takes the pointer as an offset into
 * the buffer object bound (vertex arrays, draw indices, pixel data both ways,
 * indirect commands, query results): with one bound, GL would take the
 * array's address as an offset, so the call is refused before GL sees it, in
 * GL46 and in the build's own classes alike; with none bound the same call
 * goes through, and null keeps its meaning.
 */
class ArraysBesideBuffersTest extends MesaGL46Test {
    static final int W = 8, H = 4;
    static final int SENTINEL = 0x5A5A5A5A;
    final GLFunc design = (GLFunc) TestLibrary.newGL();
    final GLUFunc glu = (GLUFunc) TestLibrary.newGLU();

    ArraysBesideBuffersTest() {
        super(W, H);
    }

    /** A call given client memory where GL takes its pointer through the binding of `target`. */
    record Case(int target, String function, String argument, String form, Executable call) {}

    static String bindingName(int target) {
        switch (target) {
        case GL_ARRAY_BUFFER: return "GL_ARRAY_BUFFER_BINDING";
        case GL_ELEMENT_ARRAY_BUFFER: return "GL_ELEMENT_ARRAY_BUFFER_BINDING";
        case GL_PIXEL_PACK_BUFFER: return "GL_PIXEL_PACK_BUFFER_BINDING";
        case GL_PIXEL_UNPACK_BUFFER: return "GL_PIXEL_UNPACK_BUFFER_BINDING";
        case GL_DRAW_INDIRECT_BUFFER: return "GL_DRAW_INDIRECT_BUFFER_BINDING";
        case GL_QUERY_BUFFER: return "GL_QUERY_BUFFER_BINDING";
        default: throw new IllegalArgumentException("target " + target);
        }
    }

    static ByteBuffer direct(int bytes) {
        return ByteBuffer.allocateDirect(bytes).order(ByteOrder.nativeOrder());
    }

    /** A buffer object of 4 KB holding the sentinel, bound to the target. */
    int boundBuffer(int target) {
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(target, b[0]);
        int[] words = new int[1024];
        Arrays.fill(words, SENTINEL);
        gl.glBufferData(target, 4096, words, GL_STATIC_DRAW);
        return b[0];
    }

    void drainErrors() {
        for (int i = 0; i < 8 && gl.glGetError() != GL_NO_ERROR; i++)
            ;
    }

    List<Case> cases(int texture, int query) {
        List<Case> c = new ArrayList<>();
        // Vertex arrays: GL46's and the 2001 pointers (GL keeps them; the library keeps a copy).
        c.add(new Case(GL_ARRAY_BUFFER, "glVertexAttribPointer", "pointer", "an array",
            () -> gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, new float[8])));
        c.add(new Case(GL_ARRAY_BUFFER, "glVertexAttribPointer", "pointer", "a buffer",
            () -> gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, direct(32).asFloatBuffer())));
        c.add(new Case(GL_ARRAY_BUFFER, "glVertexAttribIPointer", "pointer", "an array",
            () -> gl.glVertexAttribIPointer(1, 1, GL_INT, 0, new int[4])));
        c.add(new Case(GL_ARRAY_BUFFER, "glVertexPointer", "pointer", "an array",
            () -> design.glVertexPointer(2, GL_FLOAT, 0, new float[8])));
        c.add(new Case(GL_ARRAY_BUFFER, "glColorPointer", "pointer", "an array",
            () -> design.glColorPointer(4, GL_UNSIGNED_BYTE, 0, new byte[16])));
        // Draw indices.
        c.add(new Case(GL_ELEMENT_ARRAY_BUFFER, "glDrawElements", "indices", "an array",
            () -> design.glDrawElements(GL_POINTS, 3, GL_UNSIGNED_INT, new int[3])));
        c.add(new Case(GL_ELEMENT_ARRAY_BUFFER, "glDrawRangeElements", "indices", "an array",
            () -> design.glDrawRangeElements(GL_POINTS, 0, 2, 3, GL_UNSIGNED_INT, new int[3])));
        c.add(new Case(GL_ELEMENT_ARRAY_BUFFER, "glMultiDrawElementsEXT", "indices", "an array",
            () -> design.glMultiDrawElementsEXT(GL_POINTS, new int[] {3}, GL_UNSIGNED_INT, new int[][] {{0, 1, 2}},
                1)));
        c.add(new Case(GL_ELEMENT_ARRAY_BUFFER, "glDrawElementsInstanced", "indices", "an array",
            () -> gl.glDrawElementsInstanced(GL_POINTS, 3, GL_UNSIGNED_INT, new int[3], 2)));
        c.add(new Case(GL_ELEMENT_ARRAY_BUFFER, "glDrawElementsBaseVertex", "indices", "a buffer",
            () -> gl.glDrawElementsBaseVertex(GL_POINTS, 3, GL_UNSIGNED_INT, direct(12), 0)));
        // Pixels GL writes.
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glReadPixels", "pixels", "an array",
            () -> design.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glReadPixels", "pixels", "a buffer",
            () -> gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, direct(4 * W * H))));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glReadnPixels", "data", "a buffer",
            () -> gl.glReadnPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 4 * W * H, direct(4 * W * H))));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glGetTexImage", "pixels", "an array",
            () -> design.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glGetnTexImage", "pixels", "an array",
            () -> gl.glGetnTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 4 * W * H, new int[W * H])));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glGetPolygonStipple", "mask", "an array",
            () -> design.glGetPolygonStipple(new byte[128])));
        c.add(new Case(GL_PIXEL_PACK_BUFFER, "glGetPixelMapfv", "values", "an array",
            () -> design.glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, new float[64])));
        // Pixels GL reads.
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glTexImage2D", "pixels", "an array",
            () -> design.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                new int[W * H])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glTexSubImage2D", "pixels", "an array",
            () -> design.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glTexSubImage2D", "pixels", "a buffer",
            () -> gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, direct(4 * W * H))));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glTextureSubImage2D", "pixels", "an array",
            () -> gl.glTextureSubImage2D(texture, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glDrawPixels", "pixels", "an array",
            () -> design.glDrawPixels(W, H, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glBitmap", "bitmap", "an array",
            () -> design.glBitmap(W, H, 0, 0, 0, 0, new byte[64])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glPolygonStipple", "mask", "an array",
            () -> design.glPolygonStipple(new byte[128])));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glPolygonStipple", "mask", "a buffer",
            () -> gl.glPolygonStipple(direct(128))));
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "glPixelMapfv", "values", "an array",
            () -> design.glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, new float[] {0, 1})));
        // GLU hands GL its own copies of the image: GL would take those as offsets.
        c.add(new Case(GL_PIXEL_UNPACK_BUFFER, "gluBuild2DMipmaps", "data", "an array",
            () -> glu.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, W, H, GL_RGBA, GL_UNSIGNED_BYTE, new int[W * H])));
        // Indirect draws and query results.
        c.add(new Case(GL_DRAW_INDIRECT_BUFFER, "glDrawArraysIndirect", "indirect", "an array",
            () -> gl.glDrawArraysIndirect(GL_POINTS, new int[] {1, 1, 0, 0})));
        c.add(new Case(GL_DRAW_INDIRECT_BUFFER, "glDrawArraysIndirect", "indirect", "a buffer",
            () -> gl.glDrawArraysIndirect(GL_POINTS, direct(16).putInt(0, 1).putInt(4, 1))));
        c.add(new Case(GL_QUERY_BUFFER, "glGetQueryObjectuiv", "params", "an array",
            () -> gl.glGetQueryObjectuiv(query, GL_QUERY_RESULT, new int[1])));
        c.add(new Case(GL_QUERY_BUFFER, "glGetQueryObjectuiv", "params", "a buffer",
            () -> gl.glGetQueryObjectuiv(query, GL_QUERY_RESULT, direct(4).asIntBuffer())));
        // Last: it enables the vertex array, which draws from a buffer would be refused beside.
        c.add(new Case(GL_ARRAY_BUFFER, "glInterleavedArrays", "pointer", "an array",
            () -> design.glInterleavedArrays(GL_V2F, 0, new float[8])));
        return c;
    }

    void refused(Case c) throws Throwable {
        String what = c.function() + " (" + c.form() + ")";
        int buffer = boundBuffer(c.target());
        try {
            IllegalStateException e = assertThrows(IllegalStateException.class, c.call(), what);
            assertEquals(c.function() + ": " + c.argument() + " is " + c.form() + ", but " + bindingName(c.target())
                + " is " + buffer, e.getMessage());
            assertEquals(GL_NO_ERROR, gl.glGetError(), what + ": GL saw nothing of it");
            int[] held = new int[1024];
            gl.glGetBufferSubData(c.target(), 0, 4096, held);
            int[] sentinel = new int[1024];
            Arrays.fill(sentinel, SENTINEL);
            assertArrayEquals(sentinel, held, what + ": the buffer object is untouched");
            // With none bound the same memory is client memory again.
            gl.glBindBuffer(c.target(), 0);
            assertDoesNotThrow(c.call(), what);
        } finally {
            gl.glBindBuffer(c.target(), 0);
            gl.glDeleteBuffers(1, new int[] {buffer});
            drainErrors();
        }
    }

    @Test
    void clientMemoryBesideABoundBufferIsRefusedBeforeGL() {
        int[] t = new int[1];
        gl.glGenTextures(1, t);
        gl.glBindTexture(GL_TEXTURE_2D, t[0]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, (int[]) null);
        int[] q = new int[1];
        gl.glGenQueries(1, q);
        gl.glBeginQuery(GL_SAMPLES_PASSED, q[0]);
        gl.glEndQuery(GL_SAMPLES_PASSED);
        drainErrors();
        // Every case, each failure reported.
        assertAll(cases(t[0], q[0]).stream().map(c -> () -> refused(c)));
        gl.glDeleteQueries(1, q);
        gl.glDeleteTextures(1, t);
    }

    @Test
    void nullKeepsItsMeaningBesideABoundBuffer() {
        // A null image is offset 0 into the unpack buffer: the texture gets the buffer's pixels.
        int unpack = boundBuffer(GL_PIXEL_UNPACK_BUFFER);
        int[] t = new int[1];
        gl.glGenTextures(1, t);
        gl.glBindTexture(GL_TEXTURE_2D, t[0]);
        design.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, (int[]) null);
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        int[] texels = new int[W * H];
        design.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        int[] want = new int[W * H];
        Arrays.fill(want, SENTINEL);
        assertArrayEquals(want, texels);
        // A null vertex pointer is offset 0 into the array buffer.
        int vertices = boundBuffer(GL_ARRAY_BUFFER);
        design.glVertexPointer(2, GL_FLOAT, 0, (float[]) null);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, (float[]) null);
        long[][] at = {{-1}};
        design.glGetPointerv(GL_VERTEX_ARRAY_POINTER, at);
        assertEquals(0L, at[0][0]);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        gl.glDeleteBuffers(2, new int[] {unpack, vertices});
        gl.glDeleteTextures(1, t);
    }

    /** glDrawElements from an array: refused exactly while an element buffer is bound. */
    void indicesRefused(boolean refused, String when) {
        Executable draw = () -> design.glDrawElements(GL_POINTS, 3, GL_UNSIGNED_INT, new int[] {0, 1, 2});
        if (refused)
            assertThrows(IllegalStateException.class, draw, when);
        else
            assertDoesNotThrow(draw, when);
    }

    @Test
    void theRefusalFollowsBindsDeletesVertexArraysAndRestores() {
        indicesRefused(false, "nothing bound");
        int elements = boundBuffer(GL_ELEMENT_ARRAY_BUFFER);
        indicesRefused(true, "bound");
        gl.glDeleteBuffers(1, new int[] {elements});
        indicesRefused(false, "deleted, so unbound");
        // The element buffer belongs to the vertex array object.
        int[] vao = new int[1];
        gl.glGenVertexArrays(1, vao);
        gl.glBindVertexArray(vao[0]);
        int inVao = boundBuffer(GL_ELEMENT_ARRAY_BUFFER);
        indicesRefused(true, "bound in the vertex array");
        gl.glBindVertexArray(0);
        indicesRefused(false, "vertex array 0");
        gl.glBindVertexArray(vao[0]);
        indicesRefused(true, "the vertex array again");
        gl.glBindVertexArray(0);
        // A client attribute restore brings back the array buffer.
        Executable pointer = () -> design.glVertexPointer(2, GL_FLOAT, 0, new float[8]);
        int vertices = boundBuffer(GL_ARRAY_BUFFER);
        design.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        assertDoesNotThrow(pointer, "unbound");
        design.glPopClientAttrib();
        IllegalStateException e = assertThrows(IllegalStateException.class, pointer, "restored");
        assertEquals("glVertexPointer: pointer is an array, but GL_ARRAY_BUFFER_BINDING is " + vertices,
            e.getMessage());
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(2, new int[] {inVao, vertices});
        gl.glDeleteVertexArrays(1, vao);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void gluScaleImageWorksOnClientMemoryBesidePixelBuffers() {
        // GLU reads and writes both images itself: no pixel transfer of GL's is involved.
        int unpack = boundBuffer(GL_PIXEL_UNPACK_BUFFER);
        int pack = boundBuffer(GL_PIXEL_PACK_BUFFER);
        int[] in = new int[4];
        Arrays.fill(in, 0x11223344);
        int[] out = new int[16];
        assertEquals(0, glu.gluScaleImage(GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, in, 4, 4, GL_UNSIGNED_BYTE, out));
        int[] want = new int[16];
        Arrays.fill(want, 0x11223344);
        assertArrayEquals(want, out);
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl.glDeleteBuffers(2, new int[] {unpack, pack});
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }
}
