package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * The later draws read the client arrays too: against Mesa, a draw that would
 * read past the native copy of a kept array is refused, and an array pointer
 * set to an offset into a buffer object lets the copy go.
 */
class GL46DrawChecksTest {
    GLContext ctx;
    GL46 gl;

    @BeforeEach
    void open() {
        TestLibrary.useMachineGL();
        ctx = new GLContext(16, 16, new GLCapabilities());
        assertTrue(ctx.open());
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);
        gl = new GL46();
    }

    @AfterEach
    void close() {
        gl.glDisableClientState(GL46.GL_VERTEX_ARRAY);
        ctx.free();
        ctx.destroy();
    }

    @Test
    void aLaterDrawPastTheCopyIsRefused() {
        gl.glVertexPointer(3, GL46.GL_FLOAT, 0, new float[9]);  // three vertices, copied
        gl.glEnableClientState(GL46.GL_VERTEX_ARRAY);
        gl.glDrawArraysInstanced(GL46.GL_TRIANGLES, 0, 3, 2);
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
            () -> gl.glDrawArraysInstanced(GL46.GL_TRIANGLES, 0, 300, 1));
        assertEquals("glDrawArraysInstanced: vertex array needs 3600 bytes, has 36", e.getMessage());
        assertThrows(ArrayIndexOutOfBoundsException.class,
            () -> gl.glDrawElementsInstanced(GL46.GL_TRIANGLES, 3, GL46.GL_UNSIGNED_INT, new int[] {0, 1, 7}, 1));
        // The base vertex moves the indices.
        gl.glDrawElementsBaseVertex(GL46.GL_TRIANGLES, 3, GL46.GL_UNSIGNED_INT, new int[] {0, 1, 2}, 0);
        e = assertThrows(ArrayIndexOutOfBoundsException.class,
            () -> gl.glDrawElementsBaseVertex(GL46.GL_TRIANGLES, 3, GL46.GL_UNSIGNED_INT, new int[] {0, 1, 2}, 1));
        assertEquals("glDrawElementsBaseVertex: vertex array needs 48 bytes, has 36", e.getMessage());
        // Where the library cannot tell the vertices (commands in a buffer), a kept array stops the draw.
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(GL46.GL_DRAW_INDIRECT_BUFFER, b[0]);
        gl.glBufferData(GL46.GL_DRAW_INDIRECT_BUFFER, 16, new int[] {3, 1, 0, 0}, GL46.GL_STATIC_DRAW);
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glDrawArraysIndirect(GL46.GL_TRIANGLES, 0L));
        gl.glBindBuffer(GL46.GL_DRAW_INDIRECT_BUFFER, 0);
        gl.glDeleteBuffers(1, b);
        assertEquals(0, gl.glGetError());
    }

    @Test
    void aPointerIntoABufferObjectLetsTheCopyGo() {
        gl.glVertexPointer(3, GL46.GL_FLOAT, 0, new float[9]);
        gl.glEnableClientState(GL46.GL_VERTEX_ARRAY);
        int[] vbo = new int[1];
        gl.glGenBuffers(1, vbo);
        gl.glBindBuffer(GL46.GL_ARRAY_BUFFER, vbo[0]);
        gl.glBufferData(GL46.GL_ARRAY_BUFFER, 300 * 12, (float[]) null, GL46.GL_STATIC_DRAW);
        gl.glVertexPointer(3, GL46.GL_FLOAT, 0, 0L);
        gl.glDrawArraysInstanced(GL46.GL_TRIANGLES, 0, 300, 1);
        gl.glDrawArrays(GL46.GL_TRIANGLES, 0, 300);
        gl.glDrawElementsBaseVertex(GL46.GL_TRIANGLES, 3, GL46.GL_UNSIGNED_INT, new int[] {0, 1, 2}, 200);
        assertEquals(0, gl.glGetError());
        gl.glBindBuffer(GL46.GL_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(1, vbo);
    }
}
