package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;
import static tavoro.gl.GL46InstancedDrawsTest.CLEAR;
import static tavoro.gl.GL46InstancedDrawsTest.H;
import static tavoro.gl.GL46InstancedDrawsTest.RED;
import static tavoro.gl.GL46InstancedDrawsTest.W;
import static tavoro.gl.GL46InstancedDrawsTest.filled;
import static tavoro.gl.GL46KeptBuffersTest.repeat;

import java.lang.ref.WeakReference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.util.Arrays;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * The catalogue's client-array pointers, draws and selection and feedback
 * buffers from direct buffers on Mesa's fixed pipeline: GL reads and writes
 * the buffers themselves, holds them reachable until the pointer is set
 * again, and draws are checked against their extent as against copies.
 */
class GL46ClientBuffersTest extends MesaGL46Test {
    /** The left half as four vertices, two triangles by their indices. */
    static final float[] QUAD = {-1, -1, 0, -1, -1, 1, 0, 1};
    static final int[] INDICES = {0, 1, 2, 2, 1, 3};

    GL46ClientBuffersTest() {
        super(W, H);
    }

    @BeforeEach
    void clearColor() {
        gl.glClearColor(0, 0, 0, 1);
    }

    /** The floats in a direct buffer from `skip` elements in, where its position is. */
    static FloatBuffer floats(int skip, float... v) {
        FloatBuffer b = ByteBuffer.allocateDirect(4 * (skip + v.length)).order(ByteOrder.nativeOrder()).asFloatBuffer();
        b.position(skip);
        b.put(v).position(skip);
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

    void draws(String what, int[] expected, Runnable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        draw.run();
        assertArrayEquals(expected, pixels(), what);
        assertEquals(GL_NO_ERROR, gl.glGetError(), what);
    }

    /** The positions and red colours of the quad from buffers, both arrays enabled. */
    void redQuad() {
        gl.glVertexPointer(2, GL_FLOAT, 0, floats(2, QUAD));
        gl.glColorPointer(3, GL_FLOAT, 0, floats(1, repeat(4, 1, 0, 0)));
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_COLOR_ARRAY);
    }

    @Test
    void buffersDrawWhatArraysDraw() {
        int[] red = filled(RED, CLEAR);
        redQuad();
        // Indices of each type, from a buffer's position.
        ByteBuffer bytes = ByteBuffer.allocateDirect(7);
        bytes.put((byte) 99);
        for (int i : INDICES)
            bytes.put((byte) i);
        bytes.position(1);
        ByteBuffer shorts = ByteBuffer.allocateDirect(12).order(ByteOrder.nativeOrder());
        for (int i : INDICES)
            shorts.putShort((short) i);
        shorts.flip();
        draws("glDrawArrays", red, () -> gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        draws("glDrawElements int", red, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(INDICES)));
        draws("glDrawElements short", red, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
            shorts.asShortBuffer()));
        draws("glDrawElements byte", red, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, bytes));
        draws("glDrawRangeElements", red,
            () -> gl.glDrawRangeElements(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_INT, ints(INDICES)));
        draws("glDrawRangeElementsEXT", red,
            () -> gl.glDrawRangeElementsEXT(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_INT, ints(INDICES)));
        draws("glMultiDrawArraysEXT", red, () -> gl.glMultiDrawArraysEXT(GL_TRIANGLES, ints(0, 1), ints(3, 3), 2));
        // The same from the EXT pointers and from one interleaved buffer.
        gl.glVertexPointerEXT(2, GL_FLOAT, 0, 4, floats(0, QUAD));
        gl.glColorPointerEXT(3, GL_FLOAT, 0, 4, floats(0, repeat(4, 1, 0, 0)));
        draws("EXT pointers", red, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(INDICES)));
        // GL_C3F_V3F wants three position components: the last is z, 0 here.
        float[] c3v3 = new float[4 * 6];
        for (int v = 0; v < 4; v++) {
            c3v3[6 * v] = 1;
            c3v3[6 * v + 3] = QUAD[2 * v];
            c3v3[6 * v + 4] = QUAD[2 * v + 1];
        }
        gl.glInterleavedArrays(GL_C3F_V3F, 0, floats(3, c3v3));
        draws("glInterleavedArrays", red, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(INDICES)));
    }

    @Test
    void pointersGLKeepsTakeHeapBuffersAsCopiesAndComeWithoutOffsets() {
        // GL keeps the address past the call: a heap buffer's memory moves, so GL keeps a direct copy.
        float[] padded = new float[2 + QUAD.length];
        System.arraycopy(QUAD, 0, padded, 2, QUAD.length);
        gl.glVertexPointer(2, GL_FLOAT, 0, FloatBuffer.wrap(padded).position(2));
        gl.glColorPointer(3, GL_FLOAT, 0, FloatBuffer.wrap(repeat(4, 1, 0, 0)).asReadOnlyBuffer());
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_COLOR_ARRAY);
        java.util.Arrays.fill(padded, 0);
        System.gc();
        int[] viewport = new int[4];
        for (int i = 0; i < 64; i++)
            gl.glGetIntegerv(GL_VIEWPORT, viewport);
        draws("heap pointers", filled(RED, CLEAR), () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
            IntBuffer.wrap(INDICES)));
        // A short one is checked at the draw as a short direct buffer is.
        gl.glColorPointer(3, GL_FLOAT, 0, FloatBuffer.wrap(new float[9]));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        // A copy would never see the hits and tokens GL writes at the render mode.
        assertThrows(IllegalArgumentException.class, () -> gl.glSelectBuffer(32, IntBuffer.allocate(32)));
        assertThrows(IllegalArgumentException.class, () -> gl.glFeedbackBuffer(64, GL_2D, FloatBuffer.allocate(64)));
        // No offset forms: a pinned region of an array could not outlive the call as GL's pointer.
        for (String name : new String[] {"glVertexPointer", "glColorPointer", "glSelectBuffer", "glFeedbackBuffer",
                "glInterleavedArrays", "glVertexPointerEXT"})
            for (java.lang.reflect.Method m : tavoro.GL46.class.getMethods())
                if (m.getName().equals(name))
                    assertTrue(!m.getParameterTypes()[m.getParameterCount() - 1].equals(int.class)
                        || !m.getParameterTypes()[m.getParameterCount() - 2].isArray(), m.toString());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** A draw that the check refuses: GL is not called, nothing is drawn. */
    void refused(String message, Executable draw) {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class, draw, message);
        assertEquals(message, e.getMessage());
        assertArrayEquals(filled(CLEAR, CLEAR), pixels(), message + ": GL was called");
        assertEquals(GL_NO_ERROR, gl.glGetError(), message);
    }

    /** A client array set from a buffer of two vertices (its enable, the call), and the draw's refusal. */
    record ShortArray(int array, Runnable set, String message) {}

    ShortArray[] shortArrays() {
        return new ShortArray[] {
            new ShortArray(GL_VERTEX_ARRAY, () -> gl.glInterleavedArrays(GL_C3F_V3F, 0, floats(0, new float[12])),
                "vertex array needs 84 bytes, has 36"),
            new ShortArray(GL_VERTEX_ARRAY, () -> gl.glVertexPointer(2, GL_FLOAT, 0, floats(1, 0, 0, 0, 0)),
                "vertex array needs 32 bytes, has 16"),
            new ShortArray(GL_VERTEX_ARRAY, () -> gl.glVertexPointerEXT(2, GL_FLOAT, 0, 2, floats(0, 0, 0, 0, 0)),
                "vertex array needs 32 bytes, has 16"),
            new ShortArray(GL_COLOR_ARRAY, () -> gl.glColorPointer(3, GL_FLOAT, 0, floats(0, repeat(2, 1, 0, 0))),
                "color array needs 48 bytes, has 24"),
            new ShortArray(GL_NORMAL_ARRAY, () -> gl.glNormalPointer(GL_FLOAT, 0, floats(0, repeat(2, 0, 0, 1))),
                "normal array needs 48 bytes, has 24"),
            new ShortArray(GL_TEXTURE_COORD_ARRAY, () -> {
                // On another client texture unit, which the check asks for.
                gl.glClientActiveTexture(GL_TEXTURE1);
                gl.glTexCoordPointer(2, GL_FLOAT, 0, floats(0, 0, 0, 0, 0));
            }, "texture coordinate array needs 32 bytes, has 16"),
            new ShortArray(GL_INDEX_ARRAY, () -> gl.glIndexPointer(GL_FLOAT, 0, floats(0, 0, 0)),
                "index array needs 16 bytes, has 8"),
            new ShortArray(GL_EDGE_FLAG_ARRAY, () -> gl.glEdgeFlagPointer(0, ByteBuffer.allocateDirect(2).put(0, (byte) 1)),
                "edge flag array needs 4 bytes, has 2"),
            new ShortArray(GL_SECONDARY_COLOR_ARRAY,
                () -> gl.glSecondaryColorPointerEXT(3, GL_FLOAT, 0, floats(0, repeat(2, 0, 1, 0))),
                "secondary color array needs 48 bytes, has 24"),
            new ShortArray(GL_FOG_COORD_ARRAY, () -> gl.glFogCoordPointerEXT(GL_FLOAT, 0, floats(0, 0, 0)),
                "fog coordinate array needs 16 bytes, has 8"),
            // The vertex array starts 12 bytes into each 24-byte element.
            new ShortArray(GL_VERTEX_ARRAY, () -> gl.glInterleavedArrays(GL_C3F_V3F, 0, floats(0, new float[12])),
                "vertex array needs 84 bytes, has 36"),
        };
    }

    @Test
    void aDrawPastAShortBufferIsRefusedUntilItsArrayIsDisabled() {
        assertAll(Arrays.stream(shortArrays()).map(s -> () -> {
            // Positions for every vertex from a copy, then the short array from a buffer.
            gl.glVertexPointer(2, GL_FLOAT, 0, QUAD);
            gl.glEnableClientState(GL_VERTEX_ARRAY);
            s.set.run();
            gl.glEnableClientState(s.array);
            refused("glDrawElements: " + s.message, () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                ints(INDICES)));
            refused("glDrawArrays: " + s.message, () -> gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
            refused("glMultiDrawArraysEXT: " + s.message,
                () -> gl.glMultiDrawArraysEXT(GL_TRIANGLES, ints(0, 1), ints(3, 3), 2));
            // The first two vertices are within it.
            gl.glDrawRangeElements(GL_POINTS, 0, 1, 2, GL_UNSIGNED_INT, ints(0, 1));
            // Disabled, it is not read (glInterleavedArrays enables colours too).
            gl.glDisableClientState(s.array);
            gl.glDisableClientState(GL_COLOR_ARRAY);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(INDICES));
            assertEquals(GL_NO_ERROR, gl.glGetError());
            gl.glClientActiveTexture(GL_TEXTURE0);
            gl.glDisableClientState(GL_VERTEX_ARRAY);
        }));
    }

    /** Collects garbage until the reference is cleared or `rounds` have passed. */
    static boolean collected(WeakReference<?> w, int rounds) throws InterruptedException {
        for (int i = 0; i < rounds && w.get() != null; i++) {
            byte[][] garbage = new byte[64][];
            for (int j = 0; j < garbage.length; j++)
                garbage[j] = new byte[1 << 16];
            System.gc();
            Thread.sleep(5);
        }
        return w.get() == null;
    }

    /** A pointer set from a buffer only GL refers to: the caller keeps a weak reference. */
    WeakReference<FloatBuffer> heldPositions() {
        FloatBuffer b = floats(2, QUAD);
        gl.glVertexPointer(2, GL_FLOAT, 0, b);
        return new WeakReference<>(b);
    }

    @Test
    void aBufferIsHeldUntilItsPointerIsSetAgain() throws InterruptedException {
        gl.glColor3f(1, 0, 0);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        int[] vbo = new int[1];
        gl.glGenBuffers(1, vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, 4 * QUAD.length, QUAD, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Each way of setting the pointer again lets the buffer go.
        Runnable[] again = {
            () -> gl.glVertexPointer(2, GL_FLOAT, 0, QUAD),
            () -> gl.glVertexPointer(2, GL_FLOAT, 0, floats(0, QUAD)),
            () -> gl.glInterleavedArrays(GL_V2F, 0, floats(0, QUAD)),
            () -> {
                gl.glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
                gl.glVertexPointer(2, GL_FLOAT, 0, 0L);
                gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            },
        };
        for (int i = 0; i < again.length; i++) {
            WeakReference<FloatBuffer> w = heldPositions();
            assertTrue(!collected(w, 5), "case " + i + ": collected while GL holds its address");
            draws("case " + i + " after collections", filled(RED, CLEAR),
                () -> gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, ints(INDICES)));
            // A pointer GL refuses (size 5) leaves the buffer GL reads held.
            gl.glVertexPointer(5, GL_FLOAT, 0, floats(0, QUAD));
            assertEquals(GL_INVALID_VALUE, gl.glGetError());
            assertNotNull(w.get(), "case " + i + ": let go of by a call GL refused");
            again[i].run();
            assertTrue(collected(w, 200), "case " + i + ": still held after the pointer was set again");
            draws("case " + i + " set again", filled(RED, CLEAR), () -> gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        }
        gl.glDeleteBuffers(1, vbo);
    }

    /** Two named squares, the left half's and the right half's, in selection mode. */
    int select(Runnable buffer) {
        buffer.run();
        gl.glRenderMode(GL_SELECT);
        gl.glInitNames();
        gl.glPushName(0);
        gl.glLoadName(7);
        gl.glRectf(-1, -1, 0, 1);
        gl.glLoadName(9);
        gl.glRectf(0, -1, 1, 1);
        return gl.glRenderMode(GL_RENDER);
    }

    /** A triangle in feedback mode. */
    int feedback(Runnable buffer) {
        buffer.run();
        gl.glRenderMode(GL_FEEDBACK);
        gl.glBegin(GL_TRIANGLES);
        gl.glVertex2f(-1, -1);
        gl.glVertex2f(1, -1);
        gl.glVertex2f(0, 1);
        gl.glEnd();
        return gl.glRenderMode(GL_RENDER);
    }

    @Test
    void selectionAndFeedbackBuffersHoldWhatTheArraysHold() throws InterruptedException {
        int[] hits = new int[32];
        assertEquals(2, select(() -> gl.glSelectBuffer(hits.length, hits)));
        IntBuffer selected = ByteBuffer.allocateDirect(4 * 40).order(ByteOrder.nativeOrder()).asIntBuffer();
        selected.position(8);
        assertEquals(2, select(() -> gl.glSelectBuffer(32, selected)));
        int[] got = new int[32];
        selected.get(got);
        assertArrayEquals(hits, got);
        assertEquals(7, hits[3]);

        float[] tokens = new float[64];
        int n = feedback(() -> gl.glFeedbackBuffer(tokens.length, GL_2D, tokens));
        assertEquals(8, n);  // GL_POLYGON_TOKEN, 3, then three x, y
        FloatBuffer fed = floats(4, new float[64]);
        assertEquals(n, feedback(() -> gl.glFeedbackBuffer(64, GL_2D, fed)));
        float[] gotTokens = new float[64];
        fed.get(gotTokens);
        assertArrayEquals(tokens, gotTokens);

        // GL holds the buffer from the call to the render mode that fills it, and for the next ones.
        WeakReference<IntBuffer> w = heldHits();
        assertTrue(!collected(w, 5), "collected while GL holds its address");
        assertEquals(2, select(() -> { }));
        assertEquals(7, w.get().get(3));
        assertEquals(2, select(() -> { }));
        select(() -> gl.glSelectBuffer(hits.length, hits));
        assertTrue(collected(w, 200), "still held after another selection buffer");

        // Sized as the arrays are; GL writes into them, so a read-only one is refused.
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glSelectBuffer(33, selected.position(8)));
        assertThrows(java.nio.ReadOnlyBufferException.class,
            () -> gl.glFeedbackBuffer(8, GL_2D, floats(0, new float[8]).asReadOnlyBuffer()));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    WeakReference<IntBuffer> heldHits() {
        IntBuffer b = ByteBuffer.allocateDirect(4 * 32).order(ByteOrder.nativeOrder()).asIntBuffer();
        gl.glSelectBuffer(32, b);
        return new WeakReference<>(b);
    }

    @Test
    void buffersBesideABoundBufferObjectAreRefused() {
        int[] vbo = new int[1];
        gl.glGenBuffers(1, vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        IllegalStateException e = assertThrows(IllegalStateException.class,
            () -> gl.glColorPointer(3, GL_FLOAT, 0, floats(0, 1, 0, 0)));
        assertEquals("glColorPointer: pointer is a buffer, but GL_ARRAY_BUFFER_BINDING is " + vbo[0], e.getMessage());
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(1, vbo);
    }
}
