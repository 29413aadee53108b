package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;
import static tavoro.gl.GL46InstancedDrawsTest.CLEAR;
import static tavoro.gl.GL46InstancedDrawsTest.FRAGMENT;
import static tavoro.gl.GL46InstancedDrawsTest.H;
import static tavoro.gl.GL46InstancedDrawsTest.LEFT;
import static tavoro.gl.GL46InstancedDrawsTest.RED;
import static tavoro.gl.GL46InstancedDrawsTest.VERTEX;
import static tavoro.gl.GL46InstancedDrawsTest.W;
import static tavoro.gl.GL46InstancedDrawsTest.filled;

import java.lang.management.ManagementFactory;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;
import java.util.Arrays;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.context.ChildProcess;
import tavoro.test.TestLibrary;

/**
 * Direct buffers GL holds as client arrays against Mesa: every kind of draw
 * checks the vertices it reads against the buffer's extent when the pointer
 * was set. Past each buffer's limit lies a sentinel that draws the right
 * half, so a draw that reads past the buffer shows in the pixels.
 */
class GL46KeptBuffersTest extends MesaGL46Test {
    static final int GREEN = 0xFF00FF00;
    /** The right half as two triangles, the sentinel past the positions' limit. */
    static final float[] RIGHT = {0, -1, 1, -1, 0, 1, 0, 1, 1, -1, 1, 1};

    GL46KeptBuffersTest() {
        super(W, H);
    }

    @BeforeEach
    void clearColor() {
        gl.glClearColor(0, 0, 0, 1);
    }

    /** Floats in a direct buffer from `position`, its limit after `kept` of them; the rest lies past it. */
    static ByteBuffer kept(int position, int kept, float[]... parts) {
        int n = 0;
        for (float[] p : parts)
            n += p.length;
        ByteBuffer b = ByteBuffer.allocateDirect(position + 4 * n).order(ByteOrder.nativeOrder());
        b.position(position);
        for (float[] p : parts)
            for (float f : p)
                b.putFloat(f);
        b.position(position).limit(position + 4 * kept);
        return b;
    }

    static IntBuffer ints(int... v) {
        IntBuffer b = ByteBuffer.allocateDirect(4 * v.length).order(ByteOrder.nativeOrder()).asIntBuffer();
        b.put(v).flip();
        return b;
    }

    int[] pixels() {
        int[] got = new int[W * H];
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, got);
        return got;
    }

    void draws(int[] expected, Runnable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        draw.run();
        assertArrayEquals(expected, pixels());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** GL is not called: the sentinel past the buffer stays undrawn, and the draw throws. */
    void refused(String message, Executable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        Throwable t = null;
        try {
            draw.execute();
        } catch (Throwable e) {
            t = e;
        }
        String function = message.substring(0, message.indexOf(':'));
        int[] got = pixels();
        for (int i = 0; i < got.length; i++)
            if (i % W >= W / 2)
                assertEquals(CLEAR, got[i], function + ": GL read the sentinel past the buffer's limit");
        assertArrayEquals(filled(CLEAR, CLEAR), got, function + ": GL was called");
        assertTrue(t instanceof ArrayIndexOutOfBoundsException, "refused: " + t);
        assertEquals(message, t.getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** A draw within the six kept vertices, and one that reads the sentinel. */
    record Draw(String function, Runnable within, Executable past) {}

    Draw[] draws() {
        int[] left = {0, 1, 2, 3, 4, 5}, right = {6, 7, 8, 9, 10, 11};
        return new Draw[] {
            new Draw("glDrawArrays", () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6),
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 12)),
            new Draw("glDrawArraysInstanced", () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1),
                () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 6, 6, 1)),
            new Draw("glDrawArraysInstancedBaseInstance",
                () -> gl.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, 1, 0),
                () -> gl.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 6, 6, 1, 0)),
            new Draw("glDrawElements", () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, left),
                () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, right)),
            new Draw("glDrawRangeElements", () -> gl.glDrawRangeElements(GL_TRIANGLES, 0, 5, 6, GL_UNSIGNED_INT, left),
                () -> gl.glDrawRangeElements(GL_TRIANGLES, 6, 11, 6, GL_UNSIGNED_INT, right)),
            new Draw("glDrawElementsInstanced",
                () -> gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(left), 1),
                () -> gl.glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(right), 1)),
            new Draw("glDrawElementsBaseVertex",
                () -> gl.glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT, left, 0),
                () -> gl.glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT, left, 6)),
            new Draw("glDrawRangeElementsBaseVertex",
                () -> gl.glDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, 5, 6, GL_UNSIGNED_INT, left, 0),
                () -> gl.glDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, 5, 6, GL_UNSIGNED_INT, left, 6)),
            new Draw("glDrawElementsInstancedBaseVertexBaseInstance",
                () -> gl.glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_INT, left, 1, 0, 0),
                () -> gl.glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_INT, left, 1, 6, 0)),
            new Draw("glMultiDrawArrays",
                () -> gl.glMultiDrawArrays(GL_TRIANGLES, new int[] {0, 3}, new int[] {3, 3}, 2),
                () -> gl.glMultiDrawArrays(GL_TRIANGLES, new int[] {0, 6}, new int[] {3, 6}, 2)),
            new Draw("glMultiDrawArrays",
                () -> gl.glMultiDrawArrays(GL_TRIANGLES, ints(0, 3), ints(3, 3), 2),
                () -> gl.glMultiDrawArrays(GL_TRIANGLES, ints(0, 6), ints(3, 6), 2)),
            new Draw("glMultiDrawArraysEXT",
                () -> gl.glMultiDrawArraysEXT(GL_TRIANGLES, new int[] {0, 3}, new int[] {3, 3}, 2),
                () -> gl.glMultiDrawArraysEXT(GL_TRIANGLES, new int[] {6}, new int[] {6}, 1)),
            new Draw("glMultiDrawElementsEXT",
                () -> gl.glMultiDrawElementsEXT(GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT,
                    new int[][] {{0, 1, 2}, {3, 4, 5}}, 2),
                () -> gl.glMultiDrawElementsEXT(GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT,
                    new int[][] {{0, 1, 2}, {9, 10, 11}}, 2)),
        };
    }

    void positions(ByteBuffer b) {
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, b);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttrib1f(1, 0);
    }

    @Test
    void everyDrawKindIsCheckedAgainstAKeptBuffer() {
        gl.glUseProgram(program(VERTEX, FRAGMENT));
        // Six vertices from byte 8 to the limit, the right half past it.
        ByteBuffer b = kept(8, 12, LEFT, RIGHT);
        positions(b);
        // The extent is the one GL took: a later limit or position does not move it.
        b.limit(b.capacity()).position(0);
        assertAll(Arrays.stream(draws()).map(d -> () -> {
            draws(filled(RED, CLEAR), d.within);
            refused(d.function + ": vertex attribute array 0 needs 96 bytes, has 48", d.past);
        }));
    }

    @Test
    void listsOfIndicesInABufferObjectAreRefusedWithAKeptBuffer() {
        gl.glUseProgram(program(VERTEX, FRAGMENT));
        positions(kept(0, 12, LEFT, RIGHT));
        int[] e = new int[1];
        gl.glGenBuffers(1, e);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e[0]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 24, new int[] {6, 7, 8, 9, 10, 11}, GL_STATIC_DRAW);
        // The library does not read indices in a buffer object: any vertex may be read.
        String any = ": vertex attribute array 0 needs 17179869184 bytes, has 48";
        refused("glMultiDrawElements" + any,
            () -> gl.glMultiDrawElements(GL_TRIANGLES, new int[] {6}, GL_UNSIGNED_INT, new long[] {0}, 1));
        refused("glMultiDrawElementsBaseVertex" + any, () -> gl.glMultiDrawElementsBaseVertex(GL_TRIANGLES,
            new int[] {6}, GL_UNSIGNED_INT, new long[] {0}, 1, new int[] {0}));
        refused("glDrawElements" + any, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 0L));
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(1, e);
    }

    @Test
    void aKeptBufferWithADivisorIsCheckedByInstance() {
        gl.glUseProgram(program(VERTEX, FRAGMENT));
        positions(kept(0, 12, LEFT));
        // Two shifts of 0; past them one that moves a third instance to the right half.
        gl.glVertexAttribPointer(1, 1, GL_FLOAT, false, 0, kept(0, 2, new float[] {0, 0, 1}));
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribDivisor(1, 1);
        draws(filled(RED, CLEAR), () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 2));
        refused("glDrawArraysInstanced: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 3));
        draws(filled(RED, CLEAR), () -> gl.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, 1, 1));
        refused("glDrawElementsInstancedBaseVertexBaseInstance: vertex attribute array 1 needs 12 bytes, has 8",
            () -> gl.glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                new int[] {0, 1, 2, 3, 4, 5}, 1, 0, 2));
    }

    @Test
    void secondaryColorsAndFogCoordinatesFromKeptBuffersAreChecked() {
        // The fixed pipeline: positions copied for both halves, colours from the buffers.
        gl.glVertexPointer(2, GL_FLOAT, 0, concat(LEFT, RIGHT));
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        float[] red = repeat(6, 1, 0, 0), green = repeat(6, 0, 1, 0);

        gl.glEnable(GL_COLOR_SUM);
        gl.glColor3f(0, 0, 0);
        gl.glSecondaryColorPointer(3, GL_FLOAT, 0, kept(0, 18, red, green));
        gl.glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        refused("glDrawArrays: secondary color array needs 144 bytes, has 72",
            () -> gl.glDrawArrays(GL_TRIANGLES, 0, 12));
        gl.glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        gl.glDisable(GL_COLOR_SUM);

        // Fog coordinate 0 leaves the colour red; 1, past the limit, is all fog.
        gl.glColor3f(1, 0, 0);
        gl.glEnable(GL_FOG);
        gl.glFogi(GL_FOG_MODE, GL_LINEAR);
        gl.glFogf(GL_FOG_START, 0);
        gl.glFogf(GL_FOG_END, 1);
        gl.glFogfv(GL_FOG_COLOR, new float[] {0, 1, 0, 1});
        gl.glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        gl.glFogCoordPointer(GL_FLOAT, 0, kept(0, 6, repeat(6, 0), repeat(6, 1)));
        gl.glEnableClientState(GL_FOG_COORD_ARRAY);
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        refused("glMultiDrawArrays: fog coordinate array needs 48 bytes, has 24",
            () -> gl.glMultiDrawArrays(GL_TRIANGLES, new int[] {0}, new int[] {12}, 1));
        gl.glDisableClientState(GL_FOG_COORD_ARRAY);
        gl.glDisable(GL_FOG);
    }

    @Test
    void aPointerSetAgainLetsTheBufferGo() {
        gl.glUseProgram(program(VERTEX, FRAGMENT));
        positions(kept(0, 2, LEFT));
        refused("glDrawArrays: vertex attribute array 0 needs 48 bytes, has 8",
            () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        // A copy in its place: checked by the copy's length.
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, LEFT);
        draws(filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        // A pointer GL refuses (size 5) leaves the buffer GL reads, and its check.
        positions(kept(0, 2, LEFT));
        gl.glVertexAttribPointer(0, 5, GL_FLOAT, false, 0, kept(0, 12, LEFT));
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        refused("glDrawArrays: vertex attribute array 0 needs 48 bytes, has 8",
            () -> gl.glDrawArrays(GL_TRIANGLES, 0, 6));
        // Disabled, the array is not read.
        gl.glDisableVertexAttribArray(0);
        gl.glDrawArrays(GL_TRIANGLES, 0, 600);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aDrawFarPastATinyBufferIsRefused() throws Exception {
        // In a child JVM: unchecked, GL reads 48 MB past the buffer, whatever lies there.
        boolean checkJni = ManagementFactory.getRuntimeMXBean().getInputArguments().contains("-Xcheck:jni");
        ChildProcess c = ChildProcess.run(Child.class, checkJni);
        // (-Xcheck:jni may print its warnings there too.)
        assertTrue(c.out.contains("glDrawArrays: vertex attribute array 0 needs 48000000 bytes, has 24\n"),
            c.out + c.err);
        assertEquals(0, c.status, c.err);
    }

    /** Draws four million vertices from a buffer of two and prints the refusal. */
    public static final class Child {
        public static void main(String[] args) {
            TestLibrary.newGL();
            GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false);
            GLContext ctx = new GLContext(4, 4, new GLCapabilities());
            if (!ctx.open())
                System.exit(2);
            GL46 gl = new GL46();
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, 0, ByteBuffer.allocateDirect(24));
            gl.glEnableVertexAttribArray(0);
            try {
                gl.glDrawArrays(GL_POINTS, 0, 4_000_000);
                gl.glFinish();
                System.out.println("drawn");
            } catch (ArrayIndexOutOfBoundsException e) {
                System.out.println(e.getMessage());
            }
            ctx.free();
            ctx.destroy();
        }
    }

    static float[] concat(float[] a, float[] b) {
        float[] c = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, c, a.length, b.length);
        return c;
    }

    static float[] repeat(int n, float... v) {
        float[] a = new float[n * v.length];
        for (int i = 0; i < a.length; i++)
            a[i] = v[i % v.length];
        return a;
    }
}
