package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GLEnum.*;

import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicReference;

import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLDebugListener;

/**
 * GL46's front end on Mesa, whichever the JVM runs (java.lang.foreign's
 * downcalls on Java 22 and later, JNI otherwise or with tavoro.ffm=false):
 * the one the run expects (-Dtavoro.expectFrontEnd), debug messages GL raises
 * inside a call heard on the calling thread before the method returns, a
 * listener's exception out of the method, and two threads on contexts of
 * their own at once.
 */
class FrontEndTest extends MesaGL46Test {
    FrontEndTest() {
        super(8, 8);
    }

    /** Records "thread: text" of each message; throws `toThrow` when set. */
    static final class Recorder implements GLDebugListener {
        final List<String> lines = new ArrayList<>();
        RuntimeException toThrow;

        @Override
        public void message(int source, int type, int id, int severity, String text) {
            lines.add(Thread.currentThread().getName() + ": " + text);
            if (toThrow != null)
                throw toThrow;
        }
    }

    static FloatBuffer directFloats(int n) {
        return ByteBuffer.allocateDirect(4 * n).order(ByteOrder.nativeOrder()).asFloatBuffer();
    }

    @Test
    void theRunsFrontEndServesGL46() throws Exception {
        String expected = System.getProperty("tavoro.expectFrontEnd");
        Assumptions.assumeTrue(expected != null, "the run names no front end (-Dtavoro.expectFrontEnd)");
        assertEquals(expected, GL46.frontEnd());
        // On the foreign-function front end the scalar and array forms have Java bodies.
        if (expected.equals("ffm")) {
            assertFalse(Modifier.isNative(GL46.class.getMethod("glColor4f", float.class, float.class,
                    float.class, float.class).getModifiers()));
            assertFalse(Modifier.isNative(GL46.class.getMethod("glUniformMatrix4fv", int.class, int.class,
                    boolean.class, float[].class).getModifiers()));
        }
    }

    /** Calls that raise GL_INVALID_OPERATION or GL_INVALID_ENUM: scalars, a heap array, a direct buffer. */
    Runnable[] raising() {
        return new Runnable[] {
            () -> gl.glEnable(0xDEAD),
            () -> gl.glUniformMatrix4fv(0, 1, false, new float[16]),      // no program in use
            () -> gl.glUniformMatrix4fv(0, 1, false, directFloats(16)),
            () -> gl.glGetFloatv(0xDEAD, new float[16]),                  // no known size: the JNI native
        };
    }

    @Test
    void aMessageRaisedInsideACallIsHeardOnTheCallingThreadBeforeTheMethodReturns() {
        Recorder r = new Recorder();
        gl.glEnable(GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback(r);
        String thread = Thread.currentThread().getName();
        int n = 0;
        for (Runnable call : raising()) {
            call.run();
            n++;
            assertEquals(n, r.lines.size(), r.lines.toString());
            assertTrue(r.lines.get(n - 1).startsWith(thread + ": "), r.lines.get(n - 1));
            assertFalse(gl.glGetError() == GL_NO_ERROR);
        }
        gl.glDebugMessageCallback(null);
    }

    @Test
    void aListenersExceptionComesOutOfTheMethod() {
        Recorder r = new Recorder();
        r.toThrow = new IllegalStateException("stop");
        gl.glEnable(GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback(r);
        Runnable[] calls = raising();
        for (Runnable call : calls) {
            IllegalStateException e = assertThrows(IllegalStateException.class, call::run);
            assertSame(r.toThrow, e);
            gl.glGetError();
        }
        assertEquals(calls.length, r.lines.size(), r.lines.toString());
        // A call after it runs clean.
        r.toThrow = null;
        float[] clear = new float[4];
        gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        gl.glDebugMessageCallback(null);
    }

    @Test
    void twoThreadsOnContextsOfTheirOwnCallAtOnce() throws Exception {
        CyclicBarrier start = new CyclicBarrier(2);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 2; t++) {
            final float mine = t == 0 ? 0.25f : 0.75f;
            Thread th = new Thread(() -> {
                GLContext own = new GLContext(8, 8, new GLCapabilities());
                try {
                    assertTrue(own.open());
                    GL46 g = new GL46();
                    start.await();
                    float[] clear = new float[4];
                    FloatBuffer direct = directFloats(4);
                    for (int i = 0; i < 20000; i++) {
                        float v = mine + (i % 8) / 1024f;
                        g.glClearColor(v, mine, v, 1);
                        g.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
                        assertArrayEquals(new float[] {v, mine, v, 1}, clear);
                        g.glGetFloatv(GL_COLOR_CLEAR_VALUE, direct.clear());
                        assertEquals(v, direct.get(2));
                        if (i % 500 == 0) {
                            // Each thread's refusal is its own.
                            ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                                () -> g.glGetFloatv(GL_COLOR_CLEAR_VALUE, new float[1 + (int) (mine * 2)]));
                            assertTrue(e.getMessage().startsWith("glGetFloatv: ")
                                && e.getMessage().endsWith(" needs 4 elements, has " + (1 + (int) (mine * 2))),
                                e.getMessage());
                        }
                    }
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                    start.reset();
                } finally {
                    own.destroy();
                }
            }, "gl-" + t);
            threads.add(th);
            th.start();
        }
        for (Thread th : threads)
            th.join();
        if (failure.get() != null)
            throw new AssertionError(failure.get());
    }
}
