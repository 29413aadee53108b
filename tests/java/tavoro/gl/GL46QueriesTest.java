package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;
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

    @Test
    void aListOfFormatsIntoADirectBufferHoldsTheCountGLGives() {
        TestLibrary.useMachineGL();
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        assertTrue(ctx.open());
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);
        GL46 gl = new GL46();
        int listed = 0;
        for (int[] q : new int[][] {{GL46.GL_NUM_COMPRESSED_TEXTURE_FORMATS, GL46.GL_COMPRESSED_TEXTURE_FORMATS},
                {GL46.GL_NUM_PROGRAM_BINARY_FORMATS, GL46.GL_PROGRAM_BINARY_FORMATS},
                {GL46.GL_NUM_SHADER_BINARY_FORMATS, GL46.GL_SHADER_BINARY_FORMATS}}) {
            int[] n = new int[1];
            gl.glGetIntegerv(q[0], n);
            int[] formats = new int[n[0]];
            gl.glGetIntegerv(q[1], formats);
            // From the buffer's position, exactly as many as GL lists.
            IntBuffer exact = ByteBuffer.allocateDirect(4 * (n[0] + 1)).order(ByteOrder.nativeOrder()).asIntBuffer();
            exact.position(1);
            gl.glGetIntegerv(q[1], exact);
            int[] got = new int[n[0]];
            exact.get(got);
            assertArrayEquals(formats, got, "pname 0x" + Integer.toHexString(q[1]));
            if (n[0] == 0)
                continue;
            ByteBuffer memory = ByteBuffer.allocateDirect(4 * n[0]).order(ByteOrder.nativeOrder());
            IntBuffer shorter = memory.asIntBuffer();
            shorter.limit(n[0] - 1);
            ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glGetIntegerv(q[1], shorter));
            assertEquals("glGetIntegerv: data needs " + n[0] + " elements, has " + (n[0] - 1), e.getMessage());
            assertEquals(0, memory.getInt(4 * (n[0] - 1)), "written past the limit");
            listed++;
        }
        assertTrue(listed > 0, "GL lists no formats");
        assertEquals(0, gl.glGetError());
        ctx.free();
        ctx.destroy();
    }
}
