package tavoro.glu;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * Runs in a child JVM: threads that tessellate through Java callbacks and
 * draw the triangles from kept vertex arrays. Prints "ok" and ends with 0
 * when every round gave the expected triangles.
 *
 * Modes: "parallel ROUNDS" (two threads, each with its own context) and
 * "moved" (callbacks registered on one thread, the context then made current
 * on another thread that tessellates).
 */
public final class TessThreads {
    static final int GL_FLOAT = 0x1406, GL_TRIANGLES = 0x0004, GL_VERTEX_ARRAY = 0x8074, GL_NO_ERROR = 0,
            GL_COLOR_BUFFER_BIT = 0x4000;
    static final int BEGIN = 100100, VERTEX = 100101, END = 100102, ERROR = 100103, COMBINE = 100105;

    static Object gl, glu;

    /** Collects the tessellator's output as triangles (GLU emits fans and strips too). */
    public static final class Collector {
        final List<double[]> primitive = new ArrayList<>();
        final List<Float> triangles = new ArrayList<>();
        int type, errors;

        public void begin(int type) {
            this.type = type;
            primitive.clear();
        }

        public void vertex(double[] v) {
            primitive.add(v.clone());
        }

        public void end() {
            for (int i = 2; i < primitive.size(); i++) {
                int a, b;
                if (type == 4) {  // triangles
                    if (i % 3 != 2)
                        continue;
                    a = i - 2;
                    b = i - 1;
                } else if (type == 6) {  // fan
                    a = 0;
                    b = i - 1;
                } else {  // strip
                    a = i - 2;
                    b = i - 1;
                }
                for (int k : new int[] {a, b, i})
                    for (int c = 0; c < 3; c++)
                        triangles.add((float) primitive.get(k)[c]);
            }
        }

        public void error(int code) {
            errors++;
        }

        public void combine(double[] coords, double[] data, float[] weight, double[] out) {
            System.arraycopy(coords, 0, out, 0, 3);
        }
    }

    static Object call(Object target, String name, Class<?>[] types, Object... args) throws Exception {
        Method m = target.getClass().getMethod(name, types);
        return m.invoke(target, args);
    }

    static final Class<?>[] CALLBACK = {long.class, int.class, Object.class, String.class, String.class, int.class,
        int.class, int.class, int.class, int.class};

    static long register(Collector c) throws Exception {
        long tess = (Long) call(glu, "gluNewTess", new Class<?>[0]);
        call(glu, "gluTessCallback", CALLBACK, tess, BEGIN, c, "begin", "(I)V", 0, 0, 0, 0, 0);
        call(glu, "gluTessCallback", CALLBACK, tess, VERTEX, c, "vertex", "([D)V", 3, 0, 0, 0, 0);
        call(glu, "gluTessCallback", CALLBACK, tess, END, c, "end", "()V", 0, 0, 0, 0, 0);
        call(glu, "gluTessCallback", CALLBACK, tess, ERROR, c, "error", "(I)V", 0, 0, 0, 0, 0);
        call(glu, "gluTessCallback", CALLBACK, tess, COMBINE, c, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
        return tess;
    }

    /** A self-intersecting star (combine callbacks) and a square hole. */
    static void tessellate(long tess, int round) throws Exception {
        Class<?>[] one = {long.class};
        Class<?>[] vertex = {long.class, double[].class, double[].class};
        call(glu, "gluTessBeginPolygon", new Class<?>[] {long.class, double[].class}, tess, null);
        call(glu, "gluTessBeginContour", one, tess);
        for (int i = 0; i < 5; i++) {
            double a = Math.PI / 2 + i * 4 * Math.PI / 5, r = 0.9 + 0.0001 * (round % 7);
            double[] p = {r * Math.cos(a), r * Math.sin(a), 0};
            call(glu, "gluTessVertex", vertex, tess, p, p);
        }
        call(glu, "gluTessEndContour", one, tess);
        call(glu, "gluTessBeginContour", one, tess);
        for (double[] p : new double[][] {{-0.1, -0.1, 0}, {-0.1, 0.1, 0}, {0.1, 0.1, 0}, {0.1, -0.1, 0}})
            call(glu, "gluTessVertex", vertex, tess, p, p);
        call(glu, "gluTessEndContour", one, tess);
        call(glu, "gluTessEndPolygon", one, tess);
    }

    /** Draws the collected triangles from a kept vertex array; the count of floats drawn. */
    static int draw(Collector c) throws Exception {
        float[] v = new float[c.triangles.size()];
        for (int i = 0; i < v.length; i++)
            v[i] = c.triangles.get(i);
        call(gl, "glClear", new Class<?>[] {int.class}, GL_COLOR_BUFFER_BIT);
        call(gl, "glVertexPointer", new Class<?>[] {int.class, int.class, int.class, float[].class}, 3, GL_FLOAT, 0, v);
        call(gl, "glEnableClientState", new Class<?>[] {int.class}, GL_VERTEX_ARRAY);
        call(gl, "glDrawArrays", new Class<?>[] {int.class, int.class, int.class}, GL_TRIANGLES, 0, v.length / 3);
        call(gl, "glDisableClientState", new Class<?>[] {int.class}, GL_VERTEX_ARRAY);
        call(gl, "glFinish", new Class<?>[0]);
        int e = (Integer) call(gl, "glGetError", new Class<?>[0]);
        if (e != GL_NO_ERROR)
            throw new IllegalStateException("GL error 0x" + Integer.toHexString(e));
        return v.length;
    }

    /** One thread's rounds on its own context; the floats drawn per round must not change. */
    static void rounds(int n) throws Exception {
        GLContext ctx = new GLContext(32, 32, new GLCapabilities());
        if (!ctx.open())
            throw new IllegalStateException("no context");
        Collector c = new Collector();
        long tess = register(c);
        int expected = -1;
        for (int r = 0; r < n; r++) {
            c.triangles.clear();
            tessellate(tess, 0);
            int drawn = draw(c);
            if (c.errors != 0 || drawn == 0 || (expected >= 0 && drawn != expected))
                throw new IllegalStateException("round " + r + ": " + drawn + " floats, " + c.errors + " errors");
            expected = drawn;
        }
        call(glu, "gluDeleteTess", new Class<?>[] {long.class}, tess);
        ctx.free();
        ctx.destroy();
    }

    static void parallel(int n) throws Exception {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread[] threads = new Thread[2];
        for (int i = 0; i < threads.length; i++) {
            threads[i] = new Thread(() -> {
                try {
                    rounds(n);
                } catch (Throwable t) {
                    failure.compareAndSet(null, t);
                }
            });
            threads[i].start();
        }
        for (Thread t : threads)
            t.join();
        if (failure.get() != null)
            throw new IllegalStateException(failure.get());
    }

    static void moved() throws Exception {
        GLContext ctx = new GLContext(32, 32, new GLCapabilities());
        if (!ctx.open())
            throw new IllegalStateException("no context");
        Collector c = new Collector();
        long tess = register(c);
        ctx.free();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread other = new Thread(() -> {
            try {
                if (!ctx.makeCurrent())
                    throw new IllegalStateException("make-current failed");
                for (int r = 0; r < 50; r++)
                    tessellate(tess, r);
                if (draw(c) == 0)
                    throw new IllegalStateException("no triangles");
                ctx.free();
            } catch (Throwable t) {
                failure.set(t);
            }
        });
        other.start();
        other.join();
        if (failure.get() != null)
            throw new IllegalStateException(failure.get());
        ctx.makeCurrent();
        call(glu, "gluDeleteTess", new Class<?>[] {long.class}, tess);
        ctx.free();
        ctx.destroy();
    }

    public static void main(String[] args) throws Exception {
        String lib = TestLibrary.NAME;
        TestLibrary.load();
        boolean plain = lib.endsWith("nf");
        gl = Class.forName(plain ? "tavoro.GLFuncZekJNInf" : "tavoro.GLFuncZekJNI").getDeclaredConstructor()
                .newInstance();
        glu = Class.forName(plain ? "tavoro.GLUFuncZekJNInf" : "tavoro.GLUFuncZekJNI").getDeclaredConstructor()
                .newInstance();
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL");
        if (args[0].equals("parallel"))
            parallel(Integer.parseInt(args[1]));
        else
            moved();
        System.out.println("ok");
        System.exit(0);
    }

    private TessThreads() {
    }
}
