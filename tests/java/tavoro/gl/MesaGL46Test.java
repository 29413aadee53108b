package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.GL_LINK_STATUS;
import static tavoro.GL46.GL_TRUE;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * A GL46 test on Mesa: each test gets a current offscreen context of the
 * class's size, freed and destroyed after it, and GLSL programs from sources.
 */
abstract class MesaGL46Test {
    final GL46 gl = new GL46();
    GLContext ctx;
    private final int width, height;

    MesaGL46Test(int width, int height) {
        this.width = width;
        this.height = height;
    }

    @BeforeAll
    static void loadMesa() {
        TestLibrary.newGL();
        // Forced: another test class may have pointed the tables at the fake GL.
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false));
    }

    @BeforeEach
    void openContext() {
        ctx = new GLContext(width, height, new GLCapabilities());
        assertTrue(ctx.open());
    }

    @AfterEach
    void closeContext() {
        if (ctx.getNativeContext() == 0)
            return;  // the test destroyed it
        // The kept copies go with the context.
        if (ctx.makeCurrent())
            ctx.free();
        ctx.destroy();
    }

    /** A shader compiled from the source; the caller asks its status. */
    int shader(int type, String source) {
        int s = gl.glCreateShader(type);
        gl.glShaderSource(s, 1, new String[] {source}, (int[]) null);
        gl.glCompileShader(s);
        return s;
    }

    /** A program linked from the two sources; its link log is the failure's message. */
    int program(String vertex, String fragment) {
        int p = gl.glCreateProgram();
        gl.glAttachShader(p, shader(GL46.GL_VERTEX_SHADER, vertex));
        gl.glAttachShader(p, shader(GL46.GL_FRAGMENT_SHADER, fragment));
        gl.glLinkProgram(p);
        int[] linked = {-1};
        gl.glGetProgramiv(p, GL_LINK_STATUS, linked);
        assertEquals(GL_TRUE, linked[0], gl.glGetProgramInfoLog(p, 4096));
        return p;
    }
}
