package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.IntFunction;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.context.ChildProcess;

/**
 * Mapped buffer objects on Mesa: a view is the library's memory, filled from
 * GL's mapping and written into it at flush and unmap, in the platform's
 * byte order; used after unmap, delete or destroy it reaches nothing of GL's.
 */
class MappedBuffersTest extends MesaGL46Test {
    static final float[] DATA = {1, 2, 3, 4, 5, 6, 7, 8};
    int buffer;

    MappedBuffersTest() {
        super(16, 16);
    }

    @BeforeEach
    void makeBuffer() {
        int[] id = new int[1];
        gl.glGenBuffers(1, id);
        buffer = id[0];
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, 4 * DATA.length, DATA, GL_DYNAMIC_DRAW);
    }

    float[] held() {
        float[] back = new float[DATA.length];
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4 * back.length, back);
        return back;
    }

    /** Each map form, whole buffer or floats 2 to 5, and its unmap. */
    ByteBuffer map(String form, int access, int bits) {
        switch (form) {
        case "bound": return gl.glMapBuffer(GL_ARRAY_BUFFER, access);
        case "boundARB": return gl.glMapBufferARB(GL_ARRAY_BUFFER, access);
        case "named": return gl.glMapNamedBuffer(buffer, access);
        case "namedEXT": return gl.glMapNamedBufferEXT(buffer, access);
        case "range": return gl.glMapBufferRange(GL_ARRAY_BUFFER, 8, 16, bits);
        case "namedRange": return gl.glMapNamedBufferRange(buffer, 8, 16, bits);
        case "namedRangeEXT": return gl.glMapNamedBufferRangeEXT(buffer, 8, 16, bits);
        default: throw new AssertionError(form);
        }
    }

    boolean unmap(String form) {
        if (form.startsWith("named"))
            return form.endsWith("EXT") ? gl.glUnmapNamedBufferEXT(buffer) : gl.glUnmapNamedBuffer(buffer);
        return form.endsWith("ARB") ? gl.glUnmapBufferARB(GL_ARRAY_BUFFER) : gl.glUnmapBuffer(GL_ARRAY_BUFFER);
    }

    @ParameterizedTest
    @ValueSource(strings = {"bound", "boundARB", "named", "namedEXT", "range", "namedRange", "namedRangeEXT"})
    void readAndWriteMapsReachGlExactlyInNativeOrder(String form) {
        boolean ranged = form.contains("ange");
        int first = ranged ? 2 : 0;
        ByteBuffer v = map(form, GL_READ_WRITE, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
        assertEquals(ByteOrder.nativeOrder(), v.order());
        assertEquals(ranged ? 16 : 32, v.capacity());
        assertEquals(DATA[first], v.getFloat(0));            // filled from GL's mapping
        v.asFloatBuffer().put(1, -1.5f);                   // through a view of the view
        assertTrue(unmap(form));
        float[] want = DATA.clone();
        want[first + 1] = -1.5f;
        assertArrayEquals(want, held(), "every other byte as it was");
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aWriteOnlyMapKeepsWhatItDoesNotWriteAndAnInvalidatingOneIsNotFilled() {
        ByteBuffer v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT);
        v.putFloat(4, 9f);
        assertTrue(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        assertArrayEquals(new float[] {1, 9, 3, 4, 5, 6, 7, 8}, held());

        ByteBuffer w = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        assertSame(v, w, "the same length of the same buffer: the view again");
        assertEquals(0, w.position());
        assertEquals(32, w.limit());
        w.asFloatBuffer().put(DATA);
        assertTrue(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        assertArrayEquals(DATA, held());
    }

    @ParameterizedTest
    @CsvSource({"bound", "named"})
    void anExplicitFlushWritesTheFlushedRangeOnly(String form) {
        int bits = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
        ByteBuffer v = form.equals("bound") ? gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, bits)
                                            : gl.glMapNamedBufferRange(buffer, 0, 32, bits);
        v.asFloatBuffer().put(new float[] {-1, -2, -3, -4, -5, -6, -7, -8});
        if (form.equals("bound"))
            gl.glFlushMappedBufferRange(GL_ARRAY_BUFFER, 8, 8);
        else
            gl.glFlushMappedNamedBufferRange(buffer, 8, 8);
        assertTrue(unmap(form));
        assertArrayEquals(new float[] {1, 2, -3, -4, 5, 6, 7, 8}, held());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** Maps the bound buffer, writes the value over it and unmaps; the buffer's view. */
    ByteBuffer fill(float value) {
        ByteBuffer v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        for (int i = 0; i < DATA.length; i++)
            v.putFloat(4 * i, value);
        assertTrue(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        return v;
    }

    @Test
    void oneGL46HandsEachBufferAndEachContextItsOwnView() throws Exception {
        // Two buffers of one length in turn: the view held from the other one is not handed out.
        int other = gl.glGenBuffers();
        gl.glBindBuffer(GL_ARRAY_BUFFER, other);
        gl.glBufferData(GL_ARRAY_BUFFER, 4 * DATA.length, DATA, GL_DYNAMIC_DRAW);
        ByteBuffer b = fill(2);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        ByteBuffer a = fill(1);
        assertNotSame(a, b);
        gl.glBindBuffer(GL_ARRAY_BUFFER, other);
        assertSame(b, fill(3));
        assertArrayEquals(new float[] {3, 3, 3, 3, 3, 3, 3, 3}, held());
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        assertSame(a, fill(4));
        assertArrayEquals(new float[] {4, 4, 4, 4, 4, 4, 4, 4}, held());

        // A second thread with a context of its own maps through the same GL46 at the same time.
        AtomicReference<Throwable> failed = new AtomicReference<>();
        Thread t = new Thread(() -> {
            GLContext mine = new GLContext(16, 16, new GLCapabilities());
            try {
                assertTrue(mine.open());
                gl.glBindBuffer(GL_ARRAY_BUFFER, gl.glGenBuffers());
                gl.glBufferData(GL_ARRAY_BUFFER, 4 * DATA.length, DATA, GL_DYNAMIC_DRAW);
                for (int i = 0; i < 20000; i++) {
                    fill(-i);
                    assertEquals(-i, held()[7]);
                }
            } catch (Throwable e) {
                failed.set(e);
            } finally {
                mine.free();
                mine.destroy();
            }
        });
        t.start();
        for (int i = 0; i < 20000; i++) {
            fill(i);
            assertEquals(i, held()[7]);
        }
        t.join();
        if (failed.get() != null)
            throw new AssertionError("the other thread", failed.get());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aViewUsedAfterUnmapDeleteOrBufferDataReachesNothingOfGls() {
        ByteBuffer v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT);
        assertTrue(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        v.asFloatBuffer().put(0, 99f);
        assertEquals(1f, held()[0]);

        // GL unmaps on glBufferData behind the library's back: the unmap copies nothing.
        v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT);
        gl.glBufferData(GL_ARRAY_BUFFER, 4 * DATA.length, DATA, GL_DYNAMIC_DRAW);
        v.putFloat(0, 98f);
        assertFalse(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        assertArrayEquals(DATA, held());

        v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 32, GL_MAP_WRITE_BIT);
        gl.glDeleteBuffers(1, new int[] {buffer});
        v.putFloat(0, 97f);
        assertEquals(97f, v.getFloat(0), "the view stays usable");
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aPersistentMapIsRefusedBeforeGlWithoutTheOptIn() {
        int[] id = new int[1];
        gl.glGenBuffers(1, id);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, id[0]);
        int flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        gl.glBufferStorage(GL_COPY_WRITE_BUFFER, 64, (java.nio.Buffer) null, flags);
        IntFunction<ByteBuffer> maps[] = new IntFunction[] {
            f -> gl.glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, 64, f),
            f -> gl.glMapNamedBufferRange(id[0], 0, 64, f)};
        for (IntFunction<ByteBuffer> m : maps) {
            UnsupportedOperationException e = assertThrows(UnsupportedOperationException.class, () -> m.apply(flags));
            assertTrue(e.getMessage().contains("-Dtavoro.rawMappedBuffers=true"), e.getMessage());
            int[] mapped = {-1};
            gl.glGetBufferParameteriv(GL_COPY_WRITE_BUFFER, GL_BUFFER_MAPPED, mapped);
            assertEquals(GL_FALSE, mapped[0]);
        }
        // A plain map of the same storage is a copy like any other.
        assertEquals(64, gl.glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, 64, GL_MAP_WRITE_BIT).capacity());
        assertTrue(gl.glUnmapBuffer(GL_COPY_WRITE_BUFFER));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aMapGlRefusesGivesNull() {
        assertNull(gl.glMapBufferRange(GL_ARRAY_BUFFER, 16, 64, GL_MAP_WRITE_BIT));
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        assertFalse(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
    }

    /** In a child JVM, with and without -Xcheck:jni: GL's own memory would crash it or take the writes. */
    @ParameterizedTest
    @CsvSource({"unmap, true", "unmap, false", "delete, true", "delete, false", "destroy, true", "destroy, false"})
    void staleViewsInAChildJvm(String mode, boolean checkJni) throws Exception {
        ChildProcess p = ChildProcess.run(MappedViewChild.class, checkJni, mode);
        assertEquals(0, p.status, p.out + p.err);
        assertTrue(p.out.contains("still running, view reads 90"), p.out);
        assertTrue(p.out.contains("GL error 0"), p.out);
        if (mode.equals("unmap"))
            assertTrue(p.out.contains("GL holds 7"), p.out);
    }

    @ParameterizedTest
    @CsvSource({"safe, true", "raw, true", "raw, false"})
    void persistentMapsWithAndWithoutTheOptIn(String how, boolean checkJni) throws Exception {
        ChildProcess p = ChildProcess.run(MappedViewChild.class, checkJni, "persistent", how);
        assertEquals(0, p.status, p.out + p.err);
        if (how.equals("safe")) {
            assertTrue(p.out.contains("refused: glMapBufferRange: a persistent map"), p.out);
            assertTrue(p.out.contains("mapped 0"), p.out);
        } else {
            assertTrue(p.out.contains("GL reads 2.5 while mapped, order " + ByteOrder.nativeOrder()), p.out);
            assertTrue(p.out.contains("unmap true, GL error 0"), p.out);
        }
    }
}
