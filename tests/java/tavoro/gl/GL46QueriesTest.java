package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.LongBuffer;

import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/** Queries whose answer count GL holds are checked against that count, against Mesa. */
class GL46QueriesTest {
    static final String SHADER = "#version 330\n"
        + "layout(std140) uniform Block { vec4 a; vec4 b; vec4 c; };\n"
        + "out vec4 color;\n"
        + "void main() { color = a + b + c; }\n";

    @Test
    void aUniformBlocksIndicesNeedRoomForEveryUniform() {
        TestLibrary.useMachineGL();
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        assertTrue(ctx.open());
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);
        GL46 gl = new GL46();
        int shader = gl.glCreateShader(GL46.GL_FRAGMENT_SHADER);
        gl.glShaderSource(shader, 1, new String[] {SHADER}, null);
        gl.glCompileShader(shader);
        int program = gl.glCreateProgram();
        gl.glAttachShader(program, shader);
        gl.glLinkProgram(program);
        int[] linked = new int[1];
        gl.glGetProgramiv(program, GL46.GL_LINK_STATUS, linked);
        assertEquals(1, linked[0], gl.glGetProgramInfoLog(program, 1000));
        int block = gl.glGetUniformBlockIndex(program, "Block");
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
            () -> gl.glGetActiveUniformBlockiv(program, block, GL46.GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, new int[1]));
        assertEquals("glGetActiveUniformBlockiv: params needs 3 elements, has 1", e.getMessage());
        int[] indices = new int[3];
        gl.glGetActiveUniformBlockiv(program, block, GL46.GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices);
        java.util.Arrays.sort(indices);
        assertArrayEquals(new int[] {0, 1, 2}, indices);
        // A 64-bit query into a direct buffer, counted by the catalogue's pname table.
        LongBuffer viewport = ByteBuffer.allocateDirect(32).order(ByteOrder.nativeOrder()).asLongBuffer();
        gl.glGetInteger64v(GL46.GL_VIEWPORT, viewport);
        assertEquals(16, viewport.get(2));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glGetInteger64v(GL46.GL_VIEWPORT, new long[3]));
        assertEquals(0, gl.glGetError());
        gl.glDeleteProgram(program);
        gl.glDeleteShader(shader);
        ctx.free();
        ctx.destroy();
    }
}
