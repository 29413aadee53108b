package tavoro;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.test.Domains;
import tavoro.test.FakeGL;
import tavoro.test.Figures;
import tavoro.test.GLShapes;
import tavoro.test.TestLibrary;

/**
 * Calls every GL native export from Java against the recording fake GL:
 * scalars arrive bit-exact, input arrays arrive whole and stay unchanged,
 * output arrays hold what GL wrote, null arrays reach GL as null, results
 * come back, and a null entry touches nothing.
 */
class GLConformanceTest {
    static final int SNAPSHOT = 8;

    Object gl;
    List<Method> natives = new ArrayList<>();
    String fake;

    @BeforeEach
    void setUp() throws Exception {
        gl = newGL();
        fake = FakeGL.load();
        Class<?> c = gl.getClass();
        for (Method m : c.getDeclaredMethods())
            if (calls(m) && m.getName().startsWith("gl") && isCatalogues(m))
                natives.add(m);
        natives.sort((a, b) -> a.toString().compareTo(b.toString()));
        GLContext.tvoFetchGLFunctions0(fake, fake, true, false, false);
    }

    /** The GL object under test. */
    Object newGL() {
        return TestLibrary.newGL();
    }

    /** Whether a method of the class under test is one of its calls of GL: its natives. */
    boolean calls(Method m) {
        return Modifier.isNative(m.getModifiers());
    }

    /** Whether a native is one of the catalogue's (GLFunc's) methods. */
    static boolean isCatalogues(Method m) {
        try {
            GLFunc.class.getMethod(m.getName(), m.getParameterTypes());
            return true;
        } catch (NoSuchMethodException e) {
            return false;
        }
    }

    @Test
    void everyExportIsDeclared() {
        assertEquals(Figures.GL_EXPORT_NAMES, natives.size());
    }

    @Test
    void everyNativeForwardsItsArgumentsAndArrays() throws Exception {
        int seed = 0;
        for (Method m : natives) {
            seed += 16;
            GLShapes.Shape shape = GLShapes.SHAPES.get(m.getName());
            assertNotNull(shape, m.getName());
            Class<?>[] types = m.getParameterTypes();
            assertEquals(shape.params.length, types.length, m.toString());
            Object[] args = new Object[types.length];
            Object[] before = new Object[types.length];
            for (int k = 0; k < types.length; k++) {
                args[k] = Domains.inside(m.getName(), k, value(types[k], seed + k));
                before[k] = copy(args[k]);
            }
            FakeGL.reset();
            // glGetString's result is a pointer: GL returning none gives the fallback text.
            // A boolean result is GL's low byte: one that is not 0 whatever the seed.
            FakeGL.setResult(m.getName(), shape.result.equals("String") ? 0 : 0x5A000001L + seed);
            Object result = m.invoke(gl, args);
            assertTrue(FakeGL.callCount() >= 1, m.toString());
            int call = lastCallOf(m.getName());
            assertTrue(call >= 0, m.toString());
            assertEquals(types.length, FakeGL.callArgCount(call), m.toString());
            for (int k = 0; k < types.length; k++)
                checkArgument(m, shape.params[k], call, k, args[k], before[k]);
            if (shape.result.equals("int"))
                assertEquals(0x5A000001 + seed, result, m.toString());
            else if (shape.result.equals("boolean"))
                assertEquals(Boolean.TRUE, result, m.toString());
            else if (shape.result.equals("String"))
                assertEquals("GL-String not avaiable !", result, m.toString());
        }
    }

    @Test
    void nullArraysReachGlAsNull() throws Exception {
        for (Method m : natives) {
            GLShapes.Shape shape = GLShapes.SHAPES.get(m.getName());
            Class<?>[] types = m.getParameterTypes();
            Object[] args = new Object[types.length];
            for (int k = 0; k < types.length; k++)
                args[k] = types[k].isArray() ? null : Domains.inside(m.getName(), k, value(types[k], k));
            FakeGL.reset();
            try {
                m.invoke(gl, args);
            } catch (java.lang.reflect.InvocationTargetException e) {
                // A null where GL would read or write is refused before GL is called.
                assertTrue(e.getCause() instanceof NullPointerException, m.toString());
                assertTrue(e.getCause().getMessage().startsWith(m.getName() + ": "), e.getCause().getMessage());
                for (int i = 0; i < FakeGL.callCount(); i++)
                    assertNotEquals(m.getName(), FakeGL.callName(i), m.toString());
                continue;
            }
            assertTrue(lastCallOf(m.getName()) >= 0, m.toString());
            for (int k = 0; k < types.length; k++)
                if (types[k].isArray() && !shape.params[k].equals("out2"))
                    assertEquals(0L, FakeGL.callArg(lastCallOf(m.getName()), k), m + " argument " + k);
        }
    }

    @Test
    void nullEntriesTouchNoArray() throws Exception {
        GLContext.tvoFetchGLFunctions0("/nonexistent/libGL.so", "/nonexistent/libGLU.so", true, false, false);
        FakeGL.reset();
        int seed = 0;
        for (Method m : natives) {
            Class<?>[] types = m.getParameterTypes();
            Object[] args = new Object[types.length];
            Object[] before = new Object[types.length];
            for (int k = 0; k < types.length; k++) {
                args[k] = Domains.inside(m.getName(), k, value(types[k], seed++));
                before[k] = copy(args[k]);
            }
            Object result = m.invoke(gl, args);
            for (int k = 0; k < types.length; k++)
                if (types[k].isArray())
                    assertTrue(deepEquals(before[k], args[k]), m + " argument " + k);
            if (result instanceof Integer)
                assertEquals(0, result, m.toString());
            if (result instanceof Boolean)
                assertEquals(Boolean.FALSE, result, m.toString());
            if (result instanceof String)
                assertEquals("GL-String not avaiable !", result, m.toString());
        }
        assertEquals(0, FakeGL.callCount());
    }

    void checkArgument(Method m, String kind, int call, int k, Object arg, Object before) {
        String what = m + " argument " + k;
        long bits = FakeGL.callArg(call, k);
        switch (kind) {
        case "1": case "2": case "4": case "8":
            assertEquals(scalarBits(arg, Integer.parseInt(kind)), bits, what);
            return;
        case "one":  // an int GL reads from native storage: its address
            assertNotEquals(0L, bits, what);
            assertNotEquals(scalarBits(arg, 4), bits, what);
            return;
        case "zero":
            assertEquals(0L, bits, what);
            return;
        case "in": case "in2": case "keep": {
            assertNotEquals(0L, bits, what);
            // GL reads at least the first element; a small array reaches it as a copy of its count.
            int width = kind.equals("in2") ? SNAPSHOT : elementBytes(arg);
            assertArrayEquals(java.util.Arrays.copyOf(firstBytes(arg), width),
                java.util.Arrays.copyOf(FakeGL.callBytes(call, k), width), what);
            assertTrue(deepEquals(before, arg), what + " is unchanged");
            return;
        }
        case "out":
            // A boolean byte other than 0 or 1 reads back as the VM likes;
            // the flags' real values are checked against Mesa.
            if (arg.getClass().getComponentType() == boolean.class)
                return;
            // GL wrote at least the first element.
            int width = elementBytes(arg);
            byte[] expected = new byte[width];
            for (int j = 0; j < width; j++)
                expected[j] = (byte) (0xC0 + 8 * k + j);
            assertArrayEquals(expected, java.util.Arrays.copyOf(firstBytes(arg), width), what + " holds what GL wrote");
            return;
        case "out2":
            Object first = Array.get(arg, 0);
            if (first instanceof long[])
                assertTrue(((long[]) first)[0] >= 0xFA00, what + " holds the address GL wrote");
            return;
        case "keepout":
            assertNotEquals(0L, bits, what);
            return;
        default:
            fail("unknown kind " + kind);
        }
    }

    static long scalarBits(Object v, int width) {
        long raw;
        if (v instanceof Float) raw = Float.floatToRawIntBits((Float) v);
        else if (v instanceof Double) raw = Double.doubleToRawLongBits((Double) v);
        else if (v instanceof Boolean) raw = ((Boolean) v) ? 1 : 0;
        else raw = ((Number) v).longValue();
        return width == 8 ? raw : raw & ((1L << (8 * width)) - 1);
    }

    static Object value(Class<?> t, int seed) {
        if (t == int.class) return 0x80000000 + seed;
        if (t == short.class) return (short) -(seed + 2);
        if (t == byte.class) return (byte) -(1 + seed % 100);
        if (t == boolean.class) return Boolean.TRUE;
        if (t == float.class) return Float.intBitsToFloat(0x3F800000 + seed * 977);
        if (t == double.class) return Double.longBitsToDouble(0x4000000000000000L + seed * 0x1000000001L);
        if (t.getComponentType().isArray()) {
            Object outer = Array.newInstance(t.getComponentType(), 2);
            for (int i = 0; i < 2; i++)
                Array.set(outer, i, value(t.getComponentType(), seed * 7 + i));
            return outer;
        }
        // Long enough for every fixed count (the 32x32 polygon stipple's 128 bytes).
        Object a = Array.newInstance(t.getComponentType(), 128);
        for (int i = 0; i < 128; i++) {
            int v = 0x11 + seed * 13 + i * 29;
            Class<?> c = t.getComponentType();
            if (c == byte.class) Array.setByte(a, i, (byte) v);
            else if (c == short.class) Array.setShort(a, i, (short) (v * 257));
            else if (c == int.class) Array.setInt(a, i, v * 16843009);
            else if (c == long.class) Array.setLong(a, i, v * 0x0101010101010101L);
            else if (c == float.class) Array.setFloat(a, i, v * 1.25f);
            else if (c == double.class) Array.setDouble(a, i, v * 1.125);
            else if (c == boolean.class) Array.setBoolean(a, i, (v & 1) == 1);
        }
        return a;
    }

    /** The index of the fake's last call of a function: size rules may query GL state first, kept pointers after. */
    static int lastCallOf(String name) {
        for (int i = FakeGL.callCount() - 1; i >= 0; i--)
            if (name.equals(FakeGL.callName(i)))
                return i;
        return -1;
    }

    static int elementBytes(Object a) {
        Class<?> c = a.getClass().getComponentType();
        return c == byte.class || c == boolean.class ? 1 : c == short.class ? 2
            : c == int.class || c == float.class ? 4 : 8;
    }

    static byte[] firstBytes(Object a) {
        if (a.getClass().getComponentType().isArray())
            a = Array.get(a, 0);
        ByteBuffer b = ByteBuffer.allocate(64).order(ByteOrder.LITTLE_ENDIAN);
        for (int i = 0; i < Array.getLength(a) && b.position() < SNAPSHOT; i++) {
            Object e = Array.get(a, i);
            if (e instanceof Byte) b.put((Byte) e);
            else if (e instanceof Boolean) b.put((byte) (((Boolean) e) ? 1 : 0));
            else if (e instanceof Short) b.putShort((Short) e);
            else if (e instanceof Integer) b.putInt((Integer) e);
            else if (e instanceof Long) b.putLong((Long) e);
            else if (e instanceof Float) b.putFloat((Float) e);
            else if (e instanceof Double) b.putDouble((Double) e);
        }
        byte[] out = new byte[SNAPSHOT];
        System.arraycopy(b.array(), 0, out, 0, SNAPSHOT);
        return out;
    }

    static Object copy(Object a) {
        if (a == null || !a.getClass().isArray())
            return a;
        int n = Array.getLength(a);
        Object c = Array.newInstance(a.getClass().getComponentType(), n);
        for (int i = 0; i < n; i++)
            Array.set(c, i, copy(Array.get(a, i)));
        return c;
    }

    static boolean deepEquals(Object a, Object b) {
        return java.util.Objects.deepEquals(a, b);
    }
}
