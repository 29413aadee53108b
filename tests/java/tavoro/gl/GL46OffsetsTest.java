package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;

import java.util.Arrays;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * The offset forms against Mesa: with a buffer object bound where GL takes
 * the offset from, GL reads and writes the buffer; with none, the offset
 * would be a client address, and the call is refused before GL sees it
 * (0 passes where GL takes NULL).
 */
class GL46OffsetsTest extends MesaGL46Test {
    static final int W = 8, H = 4;
    static final String VERTEX = "#version 330 core\n"
            + "layout(location = 0) in vec2 position;\n"
            + "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    static final String FRAGMENT = "#version 330 core\n"
            + "out vec4 result;\n"
            + "void main() { result = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    static final int RED = 0xFF0000FF, CLEAR = 0xFF000000;  // RGBA bytes, read as little-endian ints

    GL46OffsetsTest() {
        super(W, H);
    }

    void refused(String message, Executable call) {
        IllegalStateException e = assertThrows(IllegalStateException.class, call);
        assertEquals(message, e.getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "GL saw nothing of it");
    }

    int buffer(int target, long bytes, float[] data) {
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(target, b[0]);
        if (data != null)
            gl.glBufferData(target, bytes, data, GL_STATIC_DRAW);
        else
            gl.glBufferData(target, bytes, (float[]) null, GL_STATIC_DRAW);
        return b[0];
    }

    @Test
    void pixelsGoThroughAPixelBufferOnly() {
        gl.glClearColor(1, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        refused("glReadPixels: pixels is an offset, but no buffer object is bound (GL_PIXEL_PACK_BUFFER_BINDING is 0)",
            () -> gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 4096L));
        refused("glReadPixels: pixels is an offset, but no buffer object is bound (GL_PIXEL_PACK_BUFFER_BINDING is 0)",
            () -> gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 0L));
        // Into a pack buffer at an offset: the pixels land there.
        buffer(GL_PIXEL_PACK_BUFFER, 64 + 4 * W * H, null);
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 64L);
        int[] got = new int[16 + W * H];
        gl.glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, 4L * got.length, got);
        int[] want = new int[16 + W * H];
        Arrays.fill(want, 16, want.length, RED);
        assertArrayEquals(want, got);
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aTextureImageOfOffsetZeroAllocatesWithoutAnUnpackBuffer() {
        int[] t = new int[1];
        gl.glGenTextures(1, t);
        gl.glBindTexture(GL_TEXTURE_2D, t[0]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0L);
        int[] width = {-1};
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
        assertEquals(W, width[0], "allocated");
        refused("glTexImage2D: pixels is an offset, but no buffer object is bound (GL_PIXEL_UNPACK_BUFFER_BINDING is 0)",
            () -> gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, 16L));
        // A sub-image has no NULL form: 0 is refused too.
        refused("glTexSubImage2D: pixels is an offset, but no buffer object is bound "
            + "(GL_PIXEL_UNPACK_BUFFER_BINDING is 0)",
            () -> gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 0L));
        // From an unpack buffer at an offset.
        float[] data = new float[4 + W * H];
        Arrays.fill(data, 4, data.length, Float.intBitsToFloat(RED));
        buffer(GL_PIXEL_UNPACK_BUFFER, 4L * data.length, data);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, 16L);
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        int[] texels = new int[W * H];
        gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        int[] want = new int[W * H];
        Arrays.fill(want, RED);
        assertArrayEquals(want, texels);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void queryResultsGoThroughAQueryBuffer() {
        int[] q = new int[1];
        gl.glGenQueries(1, q);
        gl.glBeginQuery(GL_SAMPLES_PASSED, q[0]);
        gl.glRectf(-1, -1, 1, 1);  // every pixel
        gl.glEndQuery(GL_SAMPLES_PASSED);
        refused("glGetQueryObjectuiv: params is an offset, but no buffer object is bound (GL_QUERY_BUFFER_BINDING is 0)",
            () -> gl.glGetQueryObjectuiv(q[0], GL_QUERY_RESULT, 8L));
        refused("glGetQueryObjecti64v: params is an offset, but no buffer object is bound (GL_QUERY_BUFFER_BINDING is 0)",
            () -> gl.glGetQueryObjecti64v(q[0], GL_QUERY_RESULT, 0L));
        buffer(GL_QUERY_BUFFER, 16, new float[4]);
        gl.glGetQueryObjectuiv(q[0], GL_QUERY_RESULT, 8L);
        int[] got = new int[4];
        gl.glGetBufferSubData(GL_QUERY_BUFFER, 0, 16, got);
        assertArrayEquals(new int[] {0, 0, W * H, 0}, got);
        gl.glBindBuffer(GL_QUERY_BUFFER, 0);
        gl.glDeleteQueries(1, q);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    int program() {
        int p = program(VERTEX, FRAGMENT);
        gl.glUseProgram(p);
        return p;
    }

    int[] pixels() {
        int[] got = new int[W * H];
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, got);
        return got;
    }

    static int[] filled(int v) {
        int[] a = new int[W * H];
        Arrays.fill(a, v);
        return a;
    }

    /** Two triangles over the viewport, after 4 floats of padding. */
    static final float[] QUAD = {9, 9, 9, 9, -1, -1, 1, -1, -1, 1, 1, 1};

    @Test
    void drawsGoThroughTheirBuffers() {
        program();
        int[] vao = new int[1];
        gl.glGenVertexArrays(1, vao);
        gl.glBindVertexArray(vao[0]);
        refused("glVertexAttribPointer: pointer is an offset, but no buffer object is bound "
            + "(GL_ARRAY_BUFFER_BINDING is 0)", () -> gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L));
        buffer(GL_ARRAY_BUFFER, 4L * QUAD.length, QUAD);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L);
        gl.glEnableVertexAttribArray(0);
        gl.glClearColor(0, 0, 0, 1);

        // Indices: from the vertex array's element buffer only.
        gl.glClear(GL_COLOR_BUFFER_BIT);
        refused("glDrawElements: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)", () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 0L));
        refused("glDrawElementsInstanced: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)",
            () -> gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 8L, 1));
        refused("glMultiDrawElements: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)",
            () -> gl.glMultiDrawElements(GL_TRIANGLES, new int[] {6}, GL_UNSIGNED_INT, new long[] {0}, 1));
        // A null array is offset 0 to GL.
        refused("glDrawElementsInstanced: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)",
            () -> gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, (int[]) null, 1));
        refused("glDrawElementsBaseVertex: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)",
            () -> gl.glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT, (java.nio.Buffer) null, 0));
        assertArrayEquals(filled(CLEAR), pixels());
        float[] indices = new float[2 + 6];
        int[] order = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; i++)
            indices[2 + i] = Float.intBitsToFloat(order[i]);
        buffer(GL_ELEMENT_ARRAY_BUFFER, 4L * indices.length, indices);
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 8L);
        assertArrayEquals(filled(RED), pixels());
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glMultiDrawElements(GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT, new long[] {8, 20}, 2);
        assertArrayEquals(filled(RED), pixels());
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDrawElementsInstanced(GL_TRIANGLES, 4, GL_UNSIGNED_INT, (int[]) null, 1);  // 0, 0, 0, 1: nothing
        gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 8L, 1);
        assertArrayEquals(filled(RED), pixels());

        // Commands: from the indirect buffer only.
        gl.glClear(GL_COLOR_BUFFER_BIT);
        refused("glDrawArraysIndirect: indirect is an offset, but no buffer object is bound "
            + "(GL_DRAW_INDIRECT_BUFFER_BINDING is 0)", () -> gl.glDrawArraysIndirect(GL_TRIANGLE_STRIP, 0L));
        // count 4, one instance, first 0, base instance 0, after 4 bytes.
        float[] command = {0, Float.intBitsToFloat(4), Float.intBitsToFloat(1), 0, 0};
        buffer(GL_DRAW_INDIRECT_BUFFER, 4L * command.length, command);
        gl.glDrawArraysIndirect(GL_TRIANGLE_STRIP, 4L);
        assertArrayEquals(filled(RED), pixels());
        assertEquals(GL_NO_ERROR, gl.glGetError());

        // Without an array buffer, 0 resets the pointer.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glDisableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0L);
        long[] at = {-1};
        gl.glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, at);
        assertEquals(0L, at[0]);
        gl.glBindVertexArray(0);
    }

    static final String NO_ARRAY_BUFFER = "glVertexAttribPointer: pointer is an offset, but no buffer object is bound "
            + "(GL_ARRAY_BUFFER_BINDING is 0)";
    static final String NO_ELEMENT_BUFFER = "glDrawElements: indices is an offset, but no buffer object is bound "
            + "(GL_ELEMENT_ARRAY_BUFFER_BINDING is 0)";

    /** What the offset checks say of the array and element bindings: each bound or not. */
    void bindingsAre(boolean array, boolean element) {
        if (array)
            gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L);
        else
            refused(NO_ARRAY_BUFFER, () -> gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L));
        if (element)
            gl.glDrawElements(GL_POINTS, 0, GL_UNSIGNED_INT, 8L);
        else
            refused(NO_ELEMENT_BUFFER, () -> gl.glDrawElements(GL_POINTS, 0, GL_UNSIGNED_INT, 8L));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void theChecksFollowEveryWayABindingChanges() {
        int[] vao = new int[2];
        gl.glGenVertexArrays(2, vao);
        gl.glBindVertexArray(vao[0]);
        bindingsAre(false, false);  // asked of GL, and kept
        int array = buffer(GL_ARRAY_BUFFER, 64, null);
        bindingsAre(true, false);
        int element = buffer(GL_ELEMENT_ARRAY_BUFFER, 64, null);
        bindingsAre(true, true);
        // Indexed binds leave the array and element bindings as they are.
        int uniform = buffer(GL_UNIFORM_BUFFER, 64, null);
        gl.glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniform);
        gl.glBindBufferRange(GL_UNIFORM_BUFFER, 1, uniform, 0, 16);
        bindingsAre(true, true);
        // Another vertex array has its own element binding; back again, the first's.
        gl.glBindVertexArray(vao[1]);
        bindingsAre(true, false);
        gl.glVertexArrayElementBuffer(vao[1], element);  // DSA, on the bound one
        bindingsAre(true, true);
        gl.glBindVertexArray(vao[0]);
        bindingsAre(true, true);
        // Client attributes restored by the 2001 surface's native.
        gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        bindingsAre(false, true);
        gl.glPopClientAttrib();
        bindingsAre(true, true);
        // Deleting bound buffers unbinds them; deleting the bound vertex array binds none.
        gl.glDeleteBuffers(1, new int[] {array});
        bindingsAre(false, true);
        gl.glDeleteVertexArrays(1, new int[] {vao[0]});
        bindingsAre(false, false);
        gl.glDeleteBuffers(2, new int[] {element, uniform});
        gl.glDeleteVertexArrays(1, new int[] {vao[1]});
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void eachContextKeepsItsOwnAnswers() {
        buffer(GL_ARRAY_BUFFER, 64, null);
        bindingsAre(true, false);
        GLContext other = new GLContext(W, H, new GLCapabilities());
        assertTrue(other.open());
        try {
            assertTrue(other.makeCurrent());
            bindingsAre(false, false);
            other.free();
            assertTrue(ctx.makeCurrent());
            bindingsAre(true, false);
        } finally {
            other.destroy();
        }
    }
}
