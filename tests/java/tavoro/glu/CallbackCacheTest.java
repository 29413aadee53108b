package tavoro.glu;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * A callback's method is resolved once per registration and reused: every
 * callback must still reach what a lookup at that moment would find, with
 * the same exceptions, however the registrations change in between.
 */
class CallbackCacheTest {
    static final int VERTEX = 100101;
    static final int EDGE_FLAG = 100104;
    static Object glu;
    static GLContext ctx;
    static long tess;

    @BeforeAll
    static void open() throws Throwable {
        String lib = TestLibrary.NAME;
        TestLibrary.load();
        glu = Class.forName(lib.endsWith("nf") ? "tavoro.GLUFuncZekJNInf" : "tavoro.GLUFuncZekJNI")
                .getDeclaredConstructor().newInstance();
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false));
        ctx = new GLContext(16, 16, new GLCapabilities());
        assertTrue(ctx.open());
        tess = (Long) call("gluNewTess", new Class<?>[0]);
    }

    @AfterAll
    static void close() throws Throwable {
        call("gluDeleteTess", new Class<?>[] {long.class}, tess);
        ctx.free();
        ctx.destroy();
    }

    static Object call(String name, Class<?>[] types, Object... args) throws Throwable {
        try {
            Method m = glu.getClass().getMethod(name, types);
            return m.invoke(glu, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    static void onVertex(Object target, String method) throws Throwable {
        onVertex(tess, target, method);
    }

    /** Registers on the tessellator `t`; the registration is the context's, for every tessellator. */
    static void onVertex(long t, Object target, String method) throws Throwable {
        call("gluTessCallback", new Class<?>[] {long.class, int.class, Object.class, String.class, String.class,
            int.class, int.class, int.class, int.class, int.class}, t, VERTEX, target, method, "([D)V", 3, 0, 0, 0,
                0);
    }

    /** A convex hexagon: GLU delivers its vertices in one call of gluTessEndPolygon. */
    static void hexagon() throws Throwable {
        polygon(tess, 6);
    }

    /** A convex polygon of `corners` corners on the tessellator `t`. */
    static void polygon(long t, int corners) throws Throwable {
        Class<?>[] one = {long.class};
        call("gluTessBeginPolygon", new Class<?>[] {long.class, double[].class}, t, null);
        call("gluTessBeginContour", one, t);
        for (int i = 0; i < corners; i++) {
            double a = 2 * Math.PI * i / corners;
            double[] p = {Math.cos(a), Math.sin(a), 0};
            call("gluTessVertex", new Class<?>[] {long.class, double[].class, double[].class}, t, p, p);
        }
        call("gluTessEndContour", one, t);
        call("gluTessEndPolygon", one, t);
    }

    /** Vertices per hexagon, from a registration that never changes. */
    static int perHexagon() throws Throwable {
        Counter c = new Counter();
        onVertex(c, "vertex");
        hexagon();
        assertTrue(c.vertices > 0);
        return c.vertices;
    }

    public static class Counter {
        int vertices, others;
        Runnable onVertex;

        public void vertex(double[] v) {
            vertices++;
            if (onVertex != null)
                onVertex.run();
        }

        public void other(double[] v) {
            others++;
        }
    }

    /** An unrelated class with a method of the same name and signature. */
    public static class Stranger {
        int vertices;

        public void vertex(double[] v) {
            vertices++;
        }
    }

    @Test
    void aReRegistrationReachesTheNewMethodAndObject() throws Throwable {
        int n = perHexagon();
        Counter a = new Counter();
        Stranger b = new Stranger();
        onVertex(a, "vertex");
        hexagon();
        onVertex(a, "other");
        hexagon();
        onVertex(b, "vertex");
        hexagon();
        assertEquals(n, a.vertices);
        assertEquals(n, a.others);
        assertEquals(n, b.vertices);
        // A method that is not there fails at every GLU call, until a
        // registration names one that is.
        onVertex(a, "missing");
        for (int i = 0; i < 2; i++) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, CallbackCacheTest::hexagon);
            assertEquals("could not find the java callback method: missing ([D)V", e.getMessage());
        }
        onVertex(a, "vertex");
        hexagon();
        assertEquals(2 * n, a.vertices);
    }

    @Test
    void aRegistrationReplacedFromInsideACallbackTakesTheNextVertex() throws Throwable {
        int n = perHexagon();
        assertTrue(n > 2);
        Counter a = new Counter();
        Stranger b = new Stranger();
        a.onVertex = () -> {
            if (a.vertices == 2) {
                try {
                    onVertex(b, "vertex");
                } catch (Throwable t) {
                    throw new AssertionError(t);
                }
            }
        };
        onVertex(a, "vertex");
        hexagon();
        assertEquals(2, a.vertices);
        assertEquals(n - 2, b.vertices);
    }

    @Test
    void aMethodThatThrowsStopsItsCallOnlyAndStaysRegistered() throws Throwable {
        int n = perHexagon();
        Counter a = new Counter();
        boolean[] fail = {true};
        a.onVertex = () -> {
            if (fail[0])
                throw new IllegalStateException("vertex " + a.vertices);
        };
        onVertex(a, "vertex");
        for (int i = 1; i <= 2; i++) {
            IllegalStateException e = assertThrows(IllegalStateException.class, CallbackCacheTest::hexagon);
            assertEquals("vertex " + i, e.getMessage());
            assertEquals(i, a.vertices);
        }
        fail[0] = false;
        hexagon();
        assertEquals(2 + n, a.vertices);
    }

    /** Re-registered at every vertex, many more times than one GLU call keeps lookups for. */
    @Test
    void aRegistrationReplacedAtEveryVertexTakesEachNextVertex() throws Throwable {
        Counter[] pair = {new Counter(), new Counter()};
        int corners = 60;
        for (Counter c : pair) {
            c.onVertex = () -> {
                try {
                    onVertex(pair[(pair[0].vertices + pair[1].vertices) % 2], "vertex");
                } catch (Throwable t) {
                    throw new AssertionError(t);
                }
            };
        }
        Counter counted = new Counter();
        onVertex(counted, "vertex");
        polygon(tess, corners);
        int n = counted.vertices;
        assertTrue(n >= corners, "vertices " + n);
        onVertex(pair[0], "vertex");
        polygon(tess, corners);
        assertEquals(n, pair[0].vertices + pair[1].vertices);
        assertEquals((n + 1) / 2, pair[0].vertices);
    }

    /**
     * A callback that replaces its own registration and then tessellates on
     * a second tessellator: the nested call reaches the new registration,
     * the outer one goes on with it, and the replaced one lives until its
     * callback has returned.
     */
    @Test
    void aNestedTessellationInsideACallbackSeesTheReplacement() throws Throwable {
        int n = perHexagon();
        long inner = (Long) call("gluNewTess", new Class<?>[0]);
        try {
            Counter a = new Counter();
            Stranger b = new Stranger();
            a.onVertex = () -> {
                if (a.vertices == 1) {
                    try {
                        onVertex(inner, b, "vertex");
                        polygon(inner, 6);
                    } catch (Throwable t) {
                        throw new AssertionError(t);
                    }
                }
            };
            onVertex(a, "vertex");
            hexagon();
            assertEquals(1, a.vertices);
            assertEquals(n + n - 1, b.vertices);
        } finally {
            call("gluDeleteTess", new Class<?>[] {long.class}, inner);
        }
    }

    /** A context made current inside a callback: the rest of the call reaches that context's registration. */
    @Test
    void aContextMadeCurrentInsideACallbackTakesTheNextVertex() throws Throwable {
        int n = perHexagon();
        GLContext other = new GLContext(16, 16, new GLCapabilities());
        assertTrue(other.open());
        // Registered through its own tessellator: deleting it removes the registration.
        long t = (Long) call("gluNewTess", new Class<?>[0]);
        try {
            Stranger b = new Stranger();
            onVertex(t, b, "vertex");
            assertTrue(ctx.makeCurrent());
            Counter a = new Counter();
            a.onVertex = () -> {
                if (a.vertices == 2)
                    assertTrue(other.makeCurrent());
            };
            onVertex(a, "vertex");
            hexagon();
            assertEquals(2, a.vertices);
            assertEquals(n - 2, b.vertices);
        } finally {
            call("gluDeleteTess", new Class<?>[] {long.class}, t);
            other.free();
            other.destroy();
            assertTrue(ctx.makeCurrent());
        }
    }

    public static class Visits {
        final Map<String, List<Double>> seen = new HashMap<>();
        Runnable onVertex;

        public void vertex(double[] v) {
            seen.computeIfAbsent(v[0] + "," + v[1], k -> new ArrayList<>()).add(v[2]);
            v[2] += 1;
            if (onVertex != null)
                onVertex.run();
        }

        public void edge(boolean flag) {
        }
    }

    /**
     * With an edge-flag callback GLU draws separate triangles and hands a
     * shared corner to each of them: every visit sees what the one before it
     * left in the vertex data. Also when each callback registers its method
     * again (the rest of the call is looked up anew after each one) and the
     * first one tessellates another polygon in between.
     */
    @Test
    void aVertexVisitedAgainSeesWhatTheVisitBeforeLeft() throws Throwable {
        long t = (Long) call("gluNewTess", new Class<?>[0]), inner = (Long) call("gluNewTess", new Class<?>[0]);
        try {
            for (boolean nested : new boolean[] {false, true}) {
                Visits v = new Visits();
                Stranger other = new Stranger();
                if (nested) {
                    v.onVertex = () -> {
                        try {
                            onVertex(t, v, "vertex");
                            if (other.vertices == 0) {
                                onVertex(inner, other, "vertex");
                                polygon(inner, 5);
                                onVertex(t, v, "vertex");
                            }
                        } catch (Throwable e) {
                            throw new AssertionError(e);
                        }
                    };
                }
                onVertex(t, v, "vertex");
                call("gluTessCallback", new Class<?>[] {long.class, int.class, Object.class, String.class,
                    String.class, int.class, int.class, int.class, int.class, int.class}, t, EDGE_FLAG, v, "edge",
                        "(Z)V", 0, 0, 0, 0, 0);
                polygon(t, 6);
                assertEquals(6, v.seen.size());
                int visits = 0;
                for (List<Double> z : v.seen.values()) {
                    for (int i = 0; i < z.size(); i++)
                        assertEquals(i, z.get(i), 0.0, "visit " + i + " of a corner, nested " + nested);
                    visits += z.size();
                }
                assertEquals(12, visits);
                assertEquals(nested, other.vertices > 0);
            }
        } finally {
            call("gluDeleteTess", new Class<?>[] {long.class}, t);
            call("gluDeleteTess", new Class<?>[] {long.class}, inner);
        }
    }

    public static class Points {
        final List<double[]> points = new ArrayList<>();
        Runnable onFirst;

        public void vertex(double[] v) {
            points.add(v.clone());
            if (points.size() == 1 && onFirst != null)
                onFirst.run();
        }
    }

    /** The points of a convex hexagon as the vertex callback gets them, with every other data array `shortBy` short. */
    static List<double[]> hexagonData(int shortBy) throws Throwable {
        Points p = new Points();
        onVertex(p, "vertex");
        Class<?>[] one = {long.class};
        call("gluTessBeginPolygon", new Class<?>[] {long.class, double[].class}, tess, null);
        call("gluTessBeginContour", one, tess);
        for (int i = 0; i < 6; i++) {
            double a = 2 * Math.PI * i / 6;
            double[] data = i % 2 == 0 ? new double[] {i, 10 + i, 7} : new double[] {i, 10 + i, 7, 8};
            data = Arrays.copyOf(data, data.length - (i % 2 == 0 ? 0 : shortBy));
            call("gluTessVertex", new Class<?>[] {long.class, double[].class, double[].class}, tess,
                    new double[] {Math.cos(a), Math.sin(a), 0}, data);
        }
        call("gluTessEndContour", one, tess);
        call("gluTessEndPolygon", one, tess);
        return p.points;
    }

    /**
     * Vertex data shorter than the registered count reaches Java padded with
     * zeros, in GLU's order among the vertices whose data is whole.
     */
    @Test
    void shortVertexDataAmongWholeArrivesPaddedInOrder() throws Throwable {
        List<double[]> whole = hexagonData(1), mixed = hexagonData(2);
        assertEquals(whole.size(), mixed.size());
        assertTrue(whole.size() >= 6);
        for (int i = 0; i < whole.size(); i++) {
            double[] w = whole.get(i);
            boolean odd = ((int) w[0]) % 2 == 1;
            assertArrayEquals(odd ? new double[] {w[0], w[1], 0} : w, mixed.get(i), "vertex " + i);
        }
    }

    /**
     * A callback that deletes its own tessellator and feeds another: the rest
     * of the first polygon still arrives, with its own coordinates, at the
     * registration made meanwhile.
     */
    @Test
    void aCallbackThatDeletesItsTessellatorLeavesTheRestOfThePolygonIntact() throws Throwable {
        int n = perHexagon();
        long doomed = (Long) call("gluNewTess", new Class<?>[0]);
        long next = (Long) call("gluNewTess", new Class<?>[0]);
        try {
            Points p = new Points();
            p.onFirst = () -> {
                try {
                    call("gluDeleteTess", new Class<?>[] {long.class}, doomed);
                    onVertex(next, p, "vertex");
                    // Its vertices, a hundred times as far out, take the
                    // memory the deleted tessellator would have given back.
                    call("gluTessBeginPolygon", new Class<?>[] {long.class, double[].class}, next, null);
                    call("gluTessBeginContour", new Class<?>[] {long.class}, next);
                    for (int i = 0; i < 6; i++) {
                        double[] v = {100 * Math.cos(i), 100 * Math.sin(i), 100};
                        call("gluTessVertex", new Class<?>[] {long.class, double[].class, double[].class}, next, v,
                                v);
                    }
                } catch (Throwable t) {
                    throw new AssertionError(t);
                }
            };
            onVertex(doomed, p, "vertex");
            polygon(doomed, 6);
            assertEquals(n, p.points.size());
            for (double[] v : p.points)
                assertTrue(Math.abs(v[0]) <= 1 && Math.abs(v[1]) <= 1 && v[2] == 0, java.util.Arrays.toString(v));
        } finally {
            call("gluDeleteTess", new Class<?>[] {long.class}, next);
        }
    }

    public static class Errors {
        final List<Integer> codes = new ArrayList<>();
        boolean fail;

        public void error(int code) {
            codes.add(code);
            if (fail)
                throw new IllegalStateException("error " + code);
        }
    }

    /**
     * Quadric and NURBS error callbacks run outside any tessellator call: the
     * same trampoline, the registration looked up at each one, a throwing
     * method's exception out of the GLU call.
     */
    @Test
    void quadricAndNurbsErrorsReachJava() throws Throwable {
        final int error = 100103, invalidEnum = 100900;
        Class<?>[] reg = {long.class, int.class, Object.class, String.class, String.class};
        long quad = (Long) call("gluNewQuadric", new Class<?>[0]);
        long nurb = (Long) call("gluNewNurbsRenderer", new Class<?>[0]);
        try {
            Errors e = new Errors();
            call("gluQuadricCallback", reg, quad, error, e, "error", "(I)V");
            call("gluQuadricDrawStyle", new Class<?>[] {long.class, int.class}, quad, 12345);
            assertEquals(List.of(invalidEnum), e.codes);
            Errors f = new Errors();
            f.fail = true;
            call("gluNurbsCallback", reg, nurb, error, f, "error", "(I)V");
            IllegalStateException thrown = assertThrows(IllegalStateException.class,
                    () -> call("gluNurbsProperty", new Class<?>[] {long.class, int.class, float.class}, nurb, 12345,
                            1f));
            assertEquals(1, f.codes.size());
            assertEquals("error " + f.codes.get(0), thrown.getMessage());
            // The registration is the context's: the quadric's errors now reach f too.
            f.fail = false;
            call("gluQuadricDrawStyle", new Class<?>[] {long.class, int.class}, quad, 12345);
            assertEquals(List.of(invalidEnum), e.codes);
            assertEquals(invalidEnum, (int) f.codes.get(1));
        } finally {
            call("gluDeleteNurbsRenderer", new Class<?>[] {long.class}, nurb);
            call("gluDeleteQuadric", new Class<?>[] {long.class}, quad);
        }
    }
}
