package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicReference;

import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/** The native copies of arrays GL keeps go with the context that kept them. */
class KeptArraysTest {
    static final int GL_FLOAT = 0x1406;

    @Test
    void destroyingAContextReleasesItsVertexArrays() throws Exception {
        Object gl = TestLibrary.newGL();
        Method vertexPointer = gl.getClass().getMethod("glVertexPointer", int.class, int.class, int.class,
                float[].class);
        GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false);
        float[] vertices = new float[1 << 20];  // 4 MB kept natively per context
        long before = 0;
        for (int i = 0; i < 120; i++) {
            GLContext ctx = new GLContext(16, 16, new GLCapabilities());
            assertTrue(ctx.open());
            vertexPointer.invoke(gl, 3, GL_FLOAT, 0, vertices);
            assertTrue(ctx.free());
            assertTrue(ctx.destroy());
            if (i == 19)
                before = residentKb();
        }
        long grown = residentKb() - before;
        // Kept copies that outlived their contexts would add 400 MB here.
        assertTrue(grown < 100 * 1024, "resident memory grew by " + grown + " kB");
    }

    // Threads drawing at once, each from its own context's copy, while one
    // context after another comes and goes: each draw is checked against
    // the copy of its own context only.
    @Test
    void eachThreadsDrawsAreCheckedAgainstItsOwnContextsArrays() throws Exception {
        TestLibrary.useMachineGL();
        GL46 gl = new GL46();
        final int threads = 4, rounds = 100;
        CyclicBarrier start = new CyclicBarrier(threads);
        AtomicReference<Throwable> failed = new AtomicReference<>();
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int vertices = 3 + t;  // a size per thread
            Thread thread = new Thread(() -> {
                try {
                    start.await();
                    for (int round = 0; round < rounds && failed.get() == null; round++) {
                        GLContext ctx = new GLContext(8, 8, new GLCapabilities());
                        assertTrue(ctx.open());
                        gl.glVertexPointer(3, GL_FLOAT, 0, new float[3 * vertices]);
                        gl.glEnableClientState(GL46.GL_VERTEX_ARRAY);
                        for (int i = 0; i < 10; i++) {
                            gl.glBindVertexArray(0);
                            gl.glDrawArrays(GL46.GL_POINTS, 0, vertices);
                            String refused = null;
                            try {
                                gl.glDrawArrays(GL46.GL_POINTS, 0, vertices + 1);
                            } catch (ArrayIndexOutOfBoundsException e) {
                                refused = e.getMessage();
                            }
                            assertEquals("glDrawArrays: vertex array needs " + 12 * (vertices + 1) + " bytes, has "
                                    + 12 * vertices, refused);
                        }
                        assertEquals(0, gl.glGetError());
                        assertTrue(ctx.free());
                        assertTrue(ctx.destroy());
                    }
                } catch (Throwable e) {
                    failed.compareAndSet(null, e);
                }
            });
            thread.start();
            all.add(thread);
        }
        for (Thread thread : all)
            thread.join();
        if (failed.get() != null)
            throw new AssertionError(failed.get());
    }

    static long residentKb() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return 0;
    }
}
