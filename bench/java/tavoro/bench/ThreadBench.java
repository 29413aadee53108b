package tavoro.bench;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.SynchronousQueue;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * Per-call figures at 1, 4 and 8 threads, each thread on an offscreen
 * context of its own: the library's natives and the same loop in C on the
 * same contexts. The threads start each batch together; a sample is the mean
 * of their times per call.
 */
final class ThreadBench {
    static final int[] THREADS = {1, 4, 8};
    static final int GL_VERTEX_SHADER = 0x8B31, GL_FRAGMENT_SHADER = 0x8B30, GL_LINK_STATUS = 0x8B82,
            GL_ARRAY_BUFFER = 0x8892, GL_STATIC_DRAW = 0x88E4, GL_FLOAT = 0x1406, GL_POINTS = 0,
            GL_VERTEX_ARRAY = 0x8074, GL_RASTERIZER_DISCARD = 0x8C89;

    static {
        System.loadLibrary("tavorobench");
    }

    /** glBindVertexArray(a), (b), (a)... `calls` binds. */
    static native long cBindVertexArray(int a, int b, int calls);

    /** glDrawArrays(GL_POINTS, 0, 3) from a client array of C's own, `calls` times. */
    static native long cDrawClientArray(int calls);

    /** bind VAO (alternating a and b), glUniform4f, glUniformMatrix4fv from a 16-float array; `groups` times. */
    static native long cStateGroup(int a, int b, int colour, int matrix, int groups);

    /** What one worker holds on its own context. */
    static final class Worker {
        final GL46 gl = new GL46();
        int program, colour, matrix, buffer;
        final int[] vao = new int[2];
        final float[] points = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
        final FloatBuffer identity = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder()).asFloatBuffer();
        final SynchronousQueue<Runnable> jobs = new SynchronousQueue<>();

        void setUp() {
            GLContext ctx = new GLContext(64, 64, new GLCapabilities());
            if (!ctx.open())
                throw new IllegalStateException("no offscreen context for a bench thread");
            program = program(gl);
            colour = gl.glGetUniformLocation(program, "colour");
            matrix = gl.glGetUniformLocation(program, "transform");
            if (colour < 0 || matrix < 0)
                throw new IllegalStateException("bench thread program lost its uniforms");
            for (int i = 0; i < 16; i++)
                identity.put(i, i % 5 == 0 ? 1f : 0f);
            int[] names = new int[1];
            gl.glGenBuffers(1, names);
            buffer = names[0];
            gl.glGenVertexArrays(2, vao);
            for (int v : vao) {
                gl.glBindVertexArray(v);
                gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
                gl.glBufferData(GL_ARRAY_BUFFER, 4L * points.length, points, GL_STATIC_DRAW);
                gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, 12, 0L);
                gl.glEnableVertexAttribArray(0);
            }
            gl.glBindVertexArray(0);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            if (gl.glGetError() != 0)
                throw new IllegalStateException("GL error in a bench thread's set-up");
        }
    }

    private final List<Worker> workers = new ArrayList<>();

    private ThreadBench(int count) throws InterruptedException {
        CountDownLatch ready = new CountDownLatch(count);
        RuntimeException[] failure = new RuntimeException[1];
        for (int i = 0; i < count; i++) {
            Worker w = new Worker();
            workers.add(w);
            Thread t = new Thread(() -> {
                try {
                    w.setUp();
                } catch (RuntimeException e) {
                    failure[0] = e;
                } finally {
                    ready.countDown();
                }
                try {
                    while (true)
                        w.jobs.take().run();
                } catch (InterruptedException e) {
                    // the JVM is ending
                }
            }, "bench-thread-" + i);
            t.setDaemon(true);
            t.start();
        }
        ready.await();
        if (failure[0] != null)
            throw failure[0];
    }

    /** What each thread runs: `units` calls on its worker's context; returns the nanoseconds they took. */
    interface PerThread {
        long run(Worker w, int units);
    }

    /** The mean over `threads` workers of their time for `units` calls, all started together. */
    long run(int threads, PerThread body, int units) {
        CyclicBarrier start = new CyclicBarrier(threads);
        CountDownLatch done = new CountDownLatch(threads);
        long[] times = new long[threads];
        for (int i = 0; i < threads; i++) {
            int k = i;
            Worker w = workers.get(i);
            Runnable job = () -> {
                try {
                    start.await();
                    times[k] = body.run(w, units);
                } catch (Exception e) {
                    times[k] = -1;
                } finally {
                    done.countDown();
                }
            };
            try {
                w.jobs.put(job);
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        }
        try {
            done.await();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
        long sum = 0;
        for (long t : times) {
            if (t < 0)
                return -1;
            sum += t;
        }
        return sum / threads;
    }

    static long timed(Runnable r) {
        long t0 = System.nanoTime();
        r.run();
        return System.nanoTime() - t0;
    }

    static void add(Harness h, Path out) throws IOException, InterruptedException {
        ThreadBench crew;
        try {
            crew = new ThreadBench(THREADS[THREADS.length - 1]);
        } catch (RuntimeException | LinkageError e) {
            Harness.writeNote(out, TavoroBench.PEER, "no thread figures: " + e);
            return;
        }
        for (int threads : THREADS) {
            String n = "." + threads;
            crew.add(h, "threads.bindVertexArray" + n, threads, (w, units) -> timed(() -> {
                int a = w.vao[0], b = w.vao[1];
                for (int i = 0; i < units; i++)
                    w.gl.glBindVertexArray((i & 1) == 0 ? a : b);
                w.gl.glBindVertexArray(0);
            }));
            crew.add(h, "c.threads.bindVertexArray" + n, threads, (w, units) -> {
                long t = cBindVertexArray(w.vao[0], w.vao[1], units);
                w.gl.glBindVertexArray(0);
                return t;
            });
            crew.add(h, "threads.uniform4f" + n, threads, (w, units) -> {
                w.gl.glUseProgram(w.program);
                long t = timed(() -> {
                    for (int i = 0; i < units; i++)
                        w.gl.glUniform4f(w.colour, i * 1e-6f, 0.5f, 0.25f, 1f);
                });
                w.gl.glUseProgram(0);
                return t;
            });
            crew.add(h, "c.threads.uniform4f" + n, threads, (w, units) -> {
                w.gl.glUseProgram(w.program);
                long t = Gl46Bench.cUniform4f(w.colour, units);
                w.gl.glUseProgram(0);
                return t;
            });
            crew.add(h, "threads.attribPointer" + n, threads, (w, units) -> {
                w.gl.glBindVertexArray(w.vao[0]);
                w.gl.glBindBuffer(GL_ARRAY_BUFFER, w.buffer);
                long t = timed(() -> {
                    for (int i = 0; i < units; i++)
                        w.gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, 12, 12L);
                });
                w.gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
                w.gl.glBindVertexArray(0);
                return t;
            });
            crew.add(h, "c.threads.attribPointer" + n, threads, (w, units) -> {
                w.gl.glBindVertexArray(w.vao[0]);
                w.gl.glBindBuffer(GL_ARRAY_BUFFER, w.buffer);
                long t = Gl46Bench.cAttribPointer(units);
                w.gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
                w.gl.glBindVertexArray(0);
                return t;
            });
            // A draw from a kept client array: the library checks the three
            // vertices against its copy; nothing is rasterized.
            crew.add(h, "threads.drawCheck" + n, threads, (w, units) -> {
                w.gl.glEnable(GL_RASTERIZER_DISCARD);
                w.gl.glEnableClientState(GL_VERTEX_ARRAY);
                w.gl.glVertexPointer(3, GL_FLOAT, 0, w.points);
                long t = timed(() -> {
                    for (int i = 0; i < units; i++)
                        w.gl.glDrawArrays(GL_POINTS, 0, 3);
                });
                w.gl.glDisableClientState(GL_VERTEX_ARRAY);
                w.gl.glDisable(GL_RASTERIZER_DISCARD);
                return t;
            });
            crew.add(h, "c.threads.drawCheck" + n, threads, (w, units) -> {
                w.gl.glEnable(GL_RASTERIZER_DISCARD);
                w.gl.glEnableClientState(GL_VERTEX_ARRAY);
                long t = cDrawClientArray(units);
                w.gl.glDisableClientState(GL_VERTEX_ARRAY);
                w.gl.glDisable(GL_RASTERIZER_DISCARD);
                return t;
            });
            crew.add(h, "threads.stateGroup" + n, threads, (w, units) -> {
                w.gl.glUseProgram(w.program);
                long t = timed(() -> {
                    int a = w.vao[0], b = w.vao[1];
                    for (int i = 0; i < units; i++) {
                        w.gl.glBindVertexArray((i & 1) == 0 ? a : b);
                        w.gl.glUniform4f(w.colour, i * 1e-6f, 0.5f, 0.25f, 1f);
                        w.gl.glUniformMatrix4fv(w.matrix, 1, false, w.identity);
                    }
                });
                w.gl.glBindVertexArray(0);
                w.gl.glUseProgram(0);
                return t;
            });
            crew.add(h, "c.threads.stateGroup" + n, threads, (w, units) -> {
                w.gl.glUseProgram(w.program);
                long t = cStateGroup(w.vao[0], w.vao[1], w.colour, w.matrix, units);
                w.gl.glBindVertexArray(0);
                w.gl.glUseProgram(0);
                return t;
            });
        }
    }

    void add(Harness h, String key, int threads, PerThread body) {
        h.addTimed(key, units -> run(threads, body, units), 1, Integer.MAX_VALUE);
    }

    static int program(GL46 gl) {
        int p = gl.glCreateProgram();
        String[][] sources = {
            {"#version 330 core\nlayout(location = 0) in vec3 position;\nuniform mat4 transform;\n"
                    + "void main() { gl_Position = transform * vec4(position, 1.0); }\n"},
            {"#version 330 core\nuniform vec4 colour;\nout vec4 result;\nvoid main() { result = colour; }\n"},
        };
        int[] types = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; i++) {
            int s = gl.glCreateShader(types[i]);
            gl.glShaderSource(s, 1, sources[i], (int[]) null);
            gl.glCompileShader(s);
            gl.glAttachShader(p, s);
            gl.glDeleteShader(s);
        }
        gl.glLinkProgram(p);
        int[] ok = new int[1];
        gl.glGetProgramiv(p, GL_LINK_STATUS, ok);
        if (ok[0] != 1)
            throw new IllegalStateException("bench thread program: " + gl.glGetProgramInfoLog(p, 4096));
        return p;
    }
}
