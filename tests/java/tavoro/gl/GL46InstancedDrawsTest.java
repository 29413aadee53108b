package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static tavoro.GL46.*;

import java.util.Arrays;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * Generic vertex attributes from kept Java arrays against Mesa: draws are
 * checked against the native copies by their vertices, and an attribute
 * with a divisor by the instances it is read at.
 */
class GL46InstancedDrawsTest extends MesaGL46Test {
    static final int W = 8, H = 4;
    // Each instance moves the left half's quad right by its shift.
    static final String VERTEX = "#version 330 core\n"
            + "layout(location = 0) in vec2 position;\n"
            + "layout(location = 1) in float shift;\n"
            + "void main() { gl_Position = vec4(position.x + shift, position.y, 0.0, 1.0); }\n";
    static final String FRAGMENT = "#version 330 core\n"
            + "out vec4 result;\n"
            + "void main() { result = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    static final int RED = 0xFF0000FF, CLEAR = 0xFF000000;
    /** The left half as two triangles: six vertices of two floats. */
    static final float[] LEFT = {-1, -1, 0, -1, -1, 1, -1, 1, 0, -1, 0, 1};

    GL46InstancedDrawsTest() {
        super(W, H);
    }

    @BeforeEach
    void useProgram() {
        gl.glUseProgram(program(VERTEX, FRAGMENT));
        gl.glClearColor(0, 0, 0, 1);
    }

    void refused(String message, Executable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class, draw);
        assertEquals(message, e.getMessage());
        assertArrayEquals(filled(CLEAR, CLEAR), pixels(), "GL drew nothing");
    }

    void draws(int[] expected, Runnable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        draw.run();
        assertArrayEquals(expected, pixels());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    int[] pixels() {
        int[] got = new int[W * H];
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, got);
        return got;
    }

    /** The left and the right half's colours. */
    static int[] filled(int left, int right) {
        int[] a = new int[W * H];
        for (int y = 0; y < H; y++) {
            Arrays.fill(a, y * W, y * W + W / 2, left);
            Arrays.fill(a, y * W + W / 2, y * W + W, right);
        }
        return a;
    }

    void positions(float[] data) {
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, data);
        gl.glEnableVertexAttribArray(0);
    }

    @Test
    void aKeptAttributeArrayIsCheckedByTheVerticesDrawn() {
        positions(LEFT);
        gl.glVertexAttrib1f(1, 0);
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        refused("glDrawArrays: vertex attribute array 0 needs 56 bytes, has 48",
            () -> gl.glDrawArrays(GL_TRIANGLES, 1, 6));
        refused("glDrawElements: vertex attribute array 0 needs 56 bytes, has 48",
            () -> gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, new int[] {0, 6, 1}));
        // A pointer GL refuses (size 5) leaves GL's pointer, and the copy it reads, as they were.
        gl.glVertexAttribPointer(0, 5, GL_FLOAT, false, 0, new float[1000]);
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        refused("glDrawArrays: vertex attribute array 0 needs 56 bytes, has 48",
            () -> gl.glDrawArrays(GL_TRIANGLES, 0, 7));
        // A disabled array is not read.
        gl.glDisableVertexAttribArray(0);
        gl.glDrawArrays(GL_TRIANGLES, 0, 600);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aClientArrayGLRefusesInAVertexArrayObjectLeavesTheOtherCopies() {
        positions(LEFT);
        int[] vao = new int[1];
        gl.glGenVertexArrays(1, vao);
        gl.glBindVertexArray(vao[0]);
        // Mesa takes no client array in a vertex array object of the program's.
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, new float[6]);
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        gl.glBindVertexArray(0);
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        refused("glDrawArrays: vertex attribute array 0 needs 56 bytes, has 48",
            () -> gl.glDrawArrays(GL_TRIANGLES, 0, 7));
        gl.glDeleteVertexArrays(1, vao);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void anAttributeWithADivisorIsReadByInstance() {
        positions(LEFT);
        float[] shifts = {0, 1};  // one shift an instance
        gl.glVertexAttribPointer(1, 1, GL_FLOAT, false, 0, shifts);
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribDivisor(1, 1);
        // Six vertices read from a two-element array: its elements go by instance.
        draws(filled(RED, RED), () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 2));
        refused("glDrawArraysInstanced: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 3));
        draws(filled(CLEAR, RED), () -> gl.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, 1, 1));
        refused("glDrawArraysInstancedBaseInstance: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, 1, 2));
        int[] quad = {0, 1, 2, 3, 4, 5};
        draws(filled(RED, RED), () -> gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, quad, 2));
        refused("glDrawElementsInstancedBaseVertexBaseInstance: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_INT, quad, 2, 0, 1));
        // Without instances, a draw reads instance 0's element only.
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        // Divisor 2: two instances an element.
        gl.glVertexAttribDivisor(1, 2);
        draws(filled(RED, RED), () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 4));
        refused("glDrawArraysInstanced: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 5));
        // Back to one an element a vertex: the vertices count again.
        gl.glVertexAttribDivisor(1, 0);
        refused("glDrawArraysInstanced: vertex attribute array 1 needs 24 bytes, has 8",
            () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1));
        // Where the instances are in a buffer, a kept array with a divisor stops the draw.
        gl.glVertexAttribDivisor(1, 1);
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, b[0]);
        gl.glBufferData(GL_DRAW_INDIRECT_BUFFER, 16, new int[] {6, 2, 0, 0}, GL_STATIC_DRAW);
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glDrawArraysIndirect(GL_TRIANGLES, 0L));
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
        gl.glDeleteBuffers(1, b);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }
}
