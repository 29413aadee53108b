package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * GL46's Java arrays and heap buffers on Mesa: arrays with offsets reach GL
 * from their offset, small arrays (copied through per-thread scratch memory)
 * and larger ones (pinned) give the same results and the same refusals,
 * heap buffers go as copies, and neither a second thread nor a debug
 * listener calling GL in the middle of a call disturbs a call's copy.
 */
class GL46ArraysTest extends MesaGL46Test {
    static final int W = 8, H = 4;
    /** Bytes up to which an array is copied rather than pinned (DirectBuffers.COPY_LIMIT). */
    static final int LIMIT = 1024;
    /** Floats on both sides of the limit, and far from it. */
    static final int[] LENGTHS = {1, 4, LIMIT / 4 - 1, LIMIT / 4, LIMIT / 4 + 1, 3 * LIMIT};

    GL46ArraysTest() {
        super(W, H);
    }

    @AfterEach
    void dropListener() {
        if (ctx.getNativeContext() != 0 && ctx.makeCurrent())
            gl.glDebugMessageCallback(null);
    }

    /** A new buffer object of `bytes` bound to GL_ARRAY_BUFFER. */
    int buffer(long bytes) {
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, bytes, (ByteBuffer) null, GL_DYNAMIC_DRAW);
        return b[0];
    }

    static float[] floats(int n, int seed) {
        float[] f = new float[n];
        for (int i = 0; i < n; i++)
            f[i] = seed * 1000 + i + 0.5f;
        return f;
    }

    @Test
    void arraysRoundTripExactlyFromTheirOffsetsOnBothSidesOfTheCopyLimit() {
        buffer(4L * 3 * LIMIT);
        for (int n : LENGTHS) {
            for (int offset : new int[] {0, 3}) {
                float[] in = floats(n + offset, n);
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, in, offset);
                float[] out = new float[n + 5];
                Arrays.fill(out, -7f);
                gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, out, 5);
                String what = n + " floats from " + offset;
                assertArrayEquals(Arrays.copyOfRange(in, offset, offset + n), Arrays.copyOfRange(out, 5, n + 5), what);
                assertArrayEquals(new float[] {-7f, -7f, -7f, -7f, -7f}, Arrays.copyOf(out, 5), what);
                // The array form is its offset form at 0.
                float[] whole = new float[n];
                gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, whole);
                assertArrayEquals(Arrays.copyOfRange(in, offset, offset + n), whole, what);
            }
        }
        // A query with an offset: the viewport lands after it, the rest stays.
        int[] viewport = {9, 9, 9, 9, 9, 9};
        gl.glGetIntegerv(GL_VIEWPORT, viewport, 2);
        assertArrayEquals(new int[] {9, 9, 0, 0, W, H}, viewport);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    static void refused(Class<? extends Throwable> kind, String message, Executable call) {
        assertEquals(message, assertThrows(kind, call).getMessage());
    }

    @Test
    void refusalsAreTheSameOnBothSidesOfTheCopyLimit() {
        buffer(4L * 3 * LIMIT);
        for (int n : LENGTHS) {
            // One float short, from 0 and from an offset.
            String shortOne = "glBufferSubData: data needs " + 4 * n + " bytes, has " + 4 * (n - 1);
            refused(ArrayIndexOutOfBoundsException.class, shortOne,
                () -> gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, new float[n - 1]));
            refused(ArrayIndexOutOfBoundsException.class, shortOne,
                () -> gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, new float[n + 2], 3));
            refused(ArrayIndexOutOfBoundsException.class, "glGetBufferSubData: data needs " + 4 * n
                + " bytes, has " + 4 * (n - 1), () -> gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4L * n, new float[n - 1]));
            refused(ArrayIndexOutOfBoundsException.class, "glUniform4fv: value needs " + 4 * n + " elements, has "
                + (4 * n - 1), () -> gl.glUniform4fv(0, n, new float[4 * n + 1], 2));
            refused(ArrayIndexOutOfBoundsException.class, "glBufferSubData: data_offset " + (n + 1)
                + " is outside data (" + n + " elements)",
                () -> gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 4, new float[n], n + 1));
        }
        refused(NullPointerException.class, "glUniform4fv: value is null", () -> gl.glUniform4fv(0, 1, (float[]) null));
        refused(NullPointerException.class, "glUniform4fv: value is null", () -> gl.glUniform4fv(0, 1, null, 5));
        refused(NullPointerException.class, "glGetIntegerv: data is null", () -> gl.glGetIntegerv(GL_VIEWPORT,
            (int[]) null, 0));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void heapBuffersGoAsCopies() {
        buffer(4096);
        // glBufferData sized by a heap IntBuffer's remaining elements, read from its position.
        IntBuffer heap = IntBuffer.allocate(8);
        for (int i = 0; i < 8; i++)
            heap.put(i, 100 + i);
        heap.position(2).limit(6);
        gl.glBufferData(GL_ARRAY_BUFFER, 16, heap, GL_STATIC_DRAW);
        assertEquals(2, heap.position(), "the position stays");
        IntBuffer back = ByteBuffer.allocateDirect(16).order(ByteOrder.nativeOrder()).asIntBuffer();
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16, back);
        assertArrayEquals(new int[] {102, 103, 104, 105}, new int[] {back.get(0), back.get(1), back.get(2), back.get(3)});

        // A read-only heap buffer (no accessible array) as an input; a view of a heap buffer as an output.
        FloatBuffer values = FloatBuffer.wrap(floats(4, 3)).asReadOnlyBuffer();
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 16, values);
        FloatBuffer view = ByteBuffer.allocate(24).order(ByteOrder.BIG_ENDIAN).asFloatBuffer();
        view.position(1).limit(5);
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16, view);
        assertEquals(1, view.position());
        view.limit(6);
        assertArrayEquals(new float[] {0, 3000.5f, 3001.5f, 3002.5f, 3003.5f, 0},
            new float[] {view.get(0), view.get(1), view.get(2), view.get(3), view.get(4), view.get(5)});

        // A heap buffer past the scratch memory's own block, and a read-only one GL would write.
        IntBuffer large = IntBuffer.allocate(4096);
        for (int i = 0; i < 4096; i++)
            large.put(i, i * 7);
        buffer(4 * 4096);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 4 * 4096, large);
        IntBuffer largeBack = IntBuffer.allocate(4096);
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4 * 4096, largeBack);
        assertEquals(large, largeBack);
        assertThrows(java.nio.ReadOnlyBufferException.class,
            () -> gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16, IntBuffer.allocate(4).asReadOnlyBuffer()));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void keptArraysWithOffsetsAndKeptHeapBuffersAreDrawnFromThere() {
        gl.glUseProgram(program(GL46InstancedDrawsTest.VERTEX, GL46InstancedDrawsTest.FRAGMENT));
        // Before the offset, the right half: drawn only if GL read the array from 0.
        float[] right = {0, -1, 1, -1, 0, 1, 0, 1, 1, -1, 1, 1};
        float[] data = new float[right.length + GL46InstancedDrawsTest.LEFT.length];
        System.arraycopy(right, 0, data, 0, right.length);
        System.arraycopy(GL46InstancedDrawsTest.LEFT, 0, data, right.length, GL46InstancedDrawsTest.LEFT.length);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, data, right.length);
        gl.glEnableVertexAttribArray(0);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDrawArrays(GL_TRIANGLES, 0, 6);
        int[] got = new int[W * H];
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, got);
        assertArrayEquals(GL46InstancedDrawsTest.filled(GL46InstancedDrawsTest.RED, GL46InstancedDrawsTest.CLEAR), got);
        // The copy holds the elements from the offset: one vertex more is past it.
        refused(ArrayIndexOutOfBoundsException.class, "glDrawArrays: vertex attribute array 0 needs 56 bytes, has 48",
            () -> gl.glDrawArrays(GL_TRIANGLES, 1, 6));
        // Heap buffers GL keeps go as arrays from their position, to their limit: one with an array, and a
        // read-only one (no accessible array) past a vertex of its own.
        FloatBuffer wrapped = FloatBuffer.wrap(data, right.length, GL46InstancedDrawsTest.LEFT.length);
        FloatBuffer readOnly = FloatBuffer.wrap(Arrays.copyOf(data, data.length + 2)).position(right.length)
            .limit(data.length).asReadOnlyBuffer();
        for (FloatBuffer heap : new FloatBuffer[] {wrapped, readOnly}) {
            gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, heap);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glDrawArrays(GL_TRIANGLES, 0, 6);
            gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, got);
            assertArrayEquals(GL46InstancedDrawsTest.filled(GL46InstancedDrawsTest.RED, GL46InstancedDrawsTest.CLEAR),
                got, heap.toString());
            refused(ArrayIndexOutOfBoundsException.class,
                "glDrawArrays: vertex attribute array 0 needs 56 bytes, has 48", () -> gl.glDrawArrays(GL_TRIANGLES, 1, 6));
        }
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void twoThreadsUseTheScratchMemoryAtOnce() throws Exception {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 2; t++) {
            int seed = t + 1;
            threads.add(new Thread(() -> {
                GLContext own = new GLContext(W, H, new GLCapabilities());
                try {
                    assertTrue(own.open());
                    GL46 g = new GL46();
                    int[] b = new int[1];
                    g.glGenBuffers(1, b);
                    g.glBindBuffer(GL_ARRAY_BUFFER, b[0]);
                    g.glBufferData(GL_ARRAY_BUFFER, 64, (ByteBuffer) null, GL_DYNAMIC_DRAW);
                    float[] out = new float[16];
                    for (int i = 0; i < 5000; i++) {
                        float[] in = floats(17, seed * 100000 + i);
                        g.glBufferSubData(GL_ARRAY_BUFFER, 0, 64, in, 1);
                        g.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 64, out);
                        assertArrayEquals(Arrays.copyOfRange(in, 1, 17), out, "thread " + seed + ", call " + i);
                    }
                    own.free();
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                } finally {
                    own.destroy();
                }
            }, "scratch-" + t));
        }
        for (Thread t : threads)
            t.start();
        for (Thread t : threads)
            t.join();
        if (failure.get() != null)
            throw new AssertionError(failure.get());
    }

    @Test
    void aListenerCallingGlDuringACallLeavesTheCallsCopyAlone() {
        List<String> seen = new ArrayList<>();
        int[] inner = new int[4];
        gl.glEnable(GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback((source, type, id, severity, text) -> {
            // Scratch memory taken while the outer call's copy is in use.
            gl.glGetIntegerv(GL_VIEWPORT, inner);
            seen.add(text);
        });
        assertTrue(gl.glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
        int[] outer = {7, 7, 7, 7};
        gl.glGetIntegeri_v(0xDEAD, 0, outer);  // an invalid enum: GL writes nothing, the listener runs
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        assertEquals(1, seen.size(), seen.toString());
        assertArrayEquals(new int[] {0, 0, W, H}, inner);
        assertArrayEquals(new int[] {7, 7, 7, 7}, outer, "the outer call's copy came back as it went");
    }
}
