package tavoro.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GLEnum.*;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.DebugGL;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLException;
import tavoro.GLFunc;
import tavoro.test.TestLibrary;

/** DebugGL over the loaded build, on an offscreen Mesa context. */
class DebugGLTest {
    static GLFunc gl;
    GLContext ctx;

    @BeforeAll
    static void load() {
        gl = (GLFunc) TestLibrary.newGL();
        // Forced: another test class may have pointed the tables at the fake GL.
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false));
    }

    @BeforeEach
    void open() {
        ctx = new GLContext(32, 32, new GLCapabilities());
        assertTrue(ctx.open());
    }

    @AfterEach
    void close() {
        ctx.free();
        ctx.destroy();
    }

    /** Blue with a yellow triangle, read back as RGBA bytes. */
    static byte[] frame(GLFunc g) {
        g.glViewport(0, 0, 32, 32);
        g.glClearColor(0, 0, 1, 1);
        g.glClear(GL_COLOR_BUFFER_BIT);
        g.glColor3f(1, 1, 0);
        g.glBegin(GL_TRIANGLES);
        g.glVertex2f(-1, -1);
        g.glVertex2f(1, -1);
        g.glVertex2f(0, 1);
        g.glEnd();
        g.glFinish();
        byte[] px = new byte[32 * 32 * 4];
        g.glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return px;
    }

    @Test
    void anErrorBecomesAnExceptionNamingFunctionAndError() {
        DebugGL debug = new DebugGL(gl);
        GLException e = assertThrows(GLException.class, () -> debug.glEnable(0x1234));
        assertEquals("glEnable: GL_INVALID_ENUM (0x0500)", e.getMessage());
        assertEquals(GL_INVALID_ENUM, e.getError());
        assertEquals("glEnable", e.getFunction());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the check consumed the error");
        // The same mistake through the plain object goes unnoticed.
        gl.glEnable(0x1234);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @Test
    void aCorrectFrameGoesThroughUnchanged() {
        byte[] direct = frame(gl);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        byte[] checked = frame(new DebugGL(gl));
        assertArrayEquals(direct, checked);
        assertEquals((byte) 0xFF, checked[(16 * 32 + 16) * 4 + 1], "the triangle is there");
    }

    @Test
    void insideBeginEndTheCheckWaitsForGlEnd() {
        DebugGL debug = new DebugGL(gl);
        debug.glBegin(GL_TRIANGLES);
        debug.glClear(GL_COLOR_BUFFER_BIT);  // not allowed here; GL flags it
        debug.glVertex2f(0, 0);
        GLException e = assertThrows(GLException.class, debug::glEnd);
        assertEquals("glEnd: GL_INVALID_OPERATION (0x0502)", e.getMessage());
        // After the block the next call is checked again.
        GLException after = assertThrows(GLException.class, () -> debug.glMatrixMode(0x1234));
        assertEquals("glMatrixMode: GL_INVALID_ENUM (0x0500)", after.getMessage());
        // A result passes through the check.
        int list = debug.glGenLists(1);
        assertTrue(list > 0);
        debug.glDeleteLists(list, 1);
    }

    @Test
    void anArrayRefusalComesThroughUnchanged() {
        DebugGL debug = new DebugGL(gl);
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> debug.glGetIntegerv(GL_VIEWPORT, new int[2]));
        assertEquals("glGetIntegerv: data needs 4 elements, has 2", e.getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "GL was not called");
        int[] viewport = new int[4];
        debug.glGetIntegerv(GL_VIEWPORT, viewport);
        assertEquals(32, viewport[2]);
    }

    @Test
    void errorNames() {
        assertEquals("GL_STACK_UNDERFLOW", GLException.errorName(0x0504));
        assertEquals("GL_TABLE_TOO_LARGE", GLException.errorName(0x8031));
        assertEquals("unknown GL error", GLException.errorName(0x1234));
        assertEquals("glPopMatrix: GL_STACK_UNDERFLOW (0x0504)",
                assertThrows(GLException.class, () -> new DebugGL(gl).glPopMatrix()).getMessage());
        assertThrows(NullPointerException.class, () -> new DebugGL(null));
    }
}
