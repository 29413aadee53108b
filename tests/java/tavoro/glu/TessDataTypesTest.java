package tavoro.glu;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.test.TestLibrary;

/**
 * Vertex and polygon data of every element type reach the data callbacks as
 * they were given: the tessellator keeps its own copy of each array, which
 * the plain build makes after asking the array for its type. Methods of
 * other parameter shapes get what their kind passes and zero or null for
 * the rest.
 */
class TessDataTypesTest {
    static final int VERTEX_DATA = 100107;
    static Object glu;

    @BeforeAll
    static void load() throws Exception {
        TestLibrary.useMachineGL();
        glu = Class.forName(TestLibrary.plain() ? "tavoro.GLUFuncZekJNInf" : "tavoro.GLUFuncZekJNI")
                .getDeclaredConstructor().newInstance();
    }

    static Object call(String name, Class<?>[] types, Object... args) throws Throwable {
        try {
            Method m = glu.getClass().getMethod(name, types);
            return m.invoke(glu, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    /** Writes what each vertex callback sees: "vertex data | polygon data". */
    public static final class Recorder {
        final List<String> seen = new ArrayList<>();

        public void z(boolean[] v, boolean[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void b(byte[] v, byte[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void s(short[] v, short[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void i(int[] v, int[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void j(long[] v, long[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void f(float[] v, float[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }

        public void d(double[] v, double[] p) {
            seen.add(Arrays.toString(v) + " | " + Arrays.toString(p));
        }
    }

    /** The Java array of `type` holding the values (booleans: odd values are true). */
    static Object array(Class<?> type, long... values) {
        Object a = java.lang.reflect.Array.newInstance(type, values.length);
        for (int k = 0; k < values.length; k++) {
            long v = values[k];
            if (type == boolean.class) java.lang.reflect.Array.setBoolean(a, k, (v & 1) != 0);
            else if (type == byte.class) java.lang.reflect.Array.setByte(a, k, (byte) v);
            else if (type == short.class) java.lang.reflect.Array.setShort(a, k, (short) v);
            else if (type == int.class) java.lang.reflect.Array.setInt(a, k, (int) v);
            else if (type == long.class) java.lang.reflect.Array.setLong(a, k, v);
            else if (type == float.class) java.lang.reflect.Array.setFloat(a, k, v + 0.25f);
            else java.lang.reflect.Array.setDouble(a, k, v + 0.125);
        }
        return a;
    }

    static String text(Object a) {
        Object[] boxed = new Object[java.lang.reflect.Array.getLength(a)];
        for (int k = 0; k < boxed.length; k++)
            boxed[k] = java.lang.reflect.Array.get(a, k);
        return Arrays.toString(boxed);
    }

    @Test
    void everyElementTypeArrivesAsGiven() throws Throwable {
        Object[][] cases = {{boolean.class, "z", "Z"}, {byte.class, "b", "B"}, {short.class, "s", "S"},
            {int.class, "i", "I"}, {long.class, "j", "J"}, {float.class, "f", "F"}, {double.class, "d", "D"}};
        Class<?>[] one = {long.class};
        for (Object[] c : cases) {
            Class<?> type = (Class<?>) c[0];
            Class<?> arrayType = array(type).getClass();
            String letter = (String) c[2];
            Recorder r = new Recorder();
            long tess = (Long) call("gluNewTess", new Class<?>[0]);
            call("gluTessCallback", new Class<?>[] {long.class, int.class, Object.class, String.class, String.class,
                int.class, int.class, int.class, int.class, int.class}, tess, VERTEX_DATA, r, c[1],
                    "([" + letter + "[" + letter + ")V", 2, 1, 0, 0, 0);
            Object polygon = array(type, 7);
            call("gluTessBeginPolygon", new Class<?>[] {long.class, arrayType}, tess, polygon);
            call("gluTessBeginContour", one, tess);
            List<String> want = new ArrayList<>();
            double[][] corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            for (int k = 0; k < corners.length; k++) {
                Object data = array(type, 10 * k + 1, 10 * k + 2);
                want.add(text(data) + " | " + text(polygon));
                call("gluTessVertex", new Class<?>[] {long.class, double[].class, arrayType}, tess, corners[k], data);
            }
            call("gluTessEndContour", one, tess);
            call("gluTessEndPolygon", one, tess);
            call("gluDeleteTess", one, tess);
            List<String> got = new ArrayList<>(r.seen);
            got.sort(null);
            want.sort(null);
            assertEquals(want, got, type.getName());
        }
    }

    /** Methods of other shapes than the kinds' own: what a kind does not pass arrives as zero or null. */
    public static final class Shapes {
        final List<String> seen = new ArrayList<>();

        public void beginI(int type) {
            seen.add("begin " + type);
        }

        public void begin() {
            seen.add("begin");
        }

        public void beginZ(boolean type) {
            seen.add("begin " + type);
        }

        public void beginIJ(int type, long extra) {
            seen.add("begin " + type + " " + extra);
        }

        public int vertexI(double[] v, int extra) {
            seen.add("vertex " + Arrays.toString(v) + " " + extra);
            return 7;
        }

        public void vertexDD(double[] v, double[] none) {
            seen.add("vertex " + Arrays.toString(v) + " " + none);
        }

        public void endS(String none) {
            seen.add("end " + none);
        }

        public void edgeI(int flag) {
            seen.add("edge " + flag);
        }
    }

    /** What one registration of `which` records over the triangle (0,0) (1,0) (0,1). */
    static List<String> triangle(int which, String method, String signature, int count) throws Throwable {
        Shapes r = new Shapes();
        Class<?>[] one = {long.class};
        long tess = (Long) call("gluNewTess", new Class<?>[0]);
        try {
            call("gluTessCallback", new Class<?>[] {long.class, int.class, Object.class, String.class, String.class,
                int.class, int.class, int.class, int.class, int.class}, tess, which, r, method, signature, count, 0, 0,
                    0, 0);
            call("gluTessBeginPolygon", new Class<?>[] {long.class, double[].class}, tess, null);
            call("gluTessBeginContour", one, tess);
            for (double[] p : new double[][] {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                call("gluTessVertex", new Class<?>[] {long.class, double[].class, double[].class}, tess, p, p);
            call("gluTessEndContour", one, tess);
            call("gluTessEndPolygon", one, tess);
        } finally {
            call("gluDeleteTess", one, tess);
        }
        r.seen.sort(null);
        return r.seen;
    }

    @Test
    void methodsOfOtherShapesGetZeroOrNullForWhatTheKindDoesNotPass() throws Throwable {
        final int begin = 100100, vertex = 100101, end = 100102, edgeFlag = 100104;
        String type = triangle(begin, "beginI", "(I)V", 0).get(0).substring("begin ".length());
        String[] corners = {"[0.0, 0.0, 0.0]", "[0.0, 1.0, 0.0]", "[1.0, 0.0, 0.0]"};
        Object[][] cases = {
            {begin, "begin", "()V", List.of("begin")},
            {begin, "beginZ", "(Z)V", List.of("begin true")},
            {begin, "beginIJ", "(IJ)V", List.of("begin " + type + " 0")},
            {vertex, "vertexI", "([DI)I", List.of("vertex " + corners[0] + " 0", "vertex " + corners[1] + " 0",
                "vertex " + corners[2] + " 0")},
            {vertex, "vertexDD", "([D[D)V", List.of("vertex " + corners[0] + " null", "vertex " + corners[1]
                + " null", "vertex " + corners[2] + " null")},
            {end, "endS", "(Ljava/lang/String;)V", List.of("end null")},
            {edgeFlag, "edgeI", "(I)V", List.of("edge 1")},
        };
        for (Object[] c : cases)
            assertEquals(c[3], triangle((Integer) c[0], (String) c[1], (String) c[2], 3), (String) c[2]);
    }
}
