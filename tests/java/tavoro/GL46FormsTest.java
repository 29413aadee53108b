package tavoro;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.test.Domains;
import tavoro.test.FakeGL;
import tavoro.test.GL46Forms;
import tavoro.test.GL46Forms.Form;
import tavoro.test.TestLibrary;

/**
 * Every single-object and single-value form of GL46 against the recording
 * fake GL: each reaches its base command with exactly the arguments the base
 * form gives GL (the count 1, the name to delete), and returns what GL wrote,
 * as the base form's array receives it; a pname of more values is refused
 * before GL is called.
 */
class GL46FormsTest {
    GL46 gl;

    @BeforeEach
    void setUp() {
        TestLibrary.load();
        gl = new GL46();
        String fake = FakeGL.load();
        GLContext.tvoFetchGLFunctions0(fake, fake, true, false, false);
        FakeGL.reset();
    }

    static Class<?> type(String name) {
        switch (name) {
            case "int": return int.class;
            case "long": return long.class;
            case "float": return float.class;
            case "double": return double.class;
            case "boolean": return boolean.class;
            case "short": return short.class;
            case "byte": return byte.class;
            default: throw new AssertionError(name);
        }
    }

    static Method method(String name, Class<?>... types) throws NoSuchMethodException {
        return GL46.class.getMethod(name, types);
    }

    static Object invoke(Method m, GL46 gl, Object... args) throws Throwable {
        try {
            return m.invoke(gl, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    /** The form's arguments: distinct ints, the selector one GL answers with one value. */
    static Object[] arguments(Form f, int seed, int selector) {
        Object[] args = new Object[f.types.length];
        for (int k = 0; k < args.length; k++) {
            assertEquals("int", f.types[k], f.method + ": a parameter the test does not make");
            args[k] = k == f.selector ? selector
                : Domains.inside(f.base, java.util.Arrays.asList(f.spec).indexOf("j" + k), 0x80000000 + seed * 16 + k);
        }
        return args;
    }

    /** What the fake writes through argument k: byte j is 0xC0 + 8k + j, `width` bytes of it. */
    static long pattern(int k, int width) {
        long bits = 0;
        for (int j = width - 1; j >= 0; j--)
            bits = bits << 8 | (0xC0 + 8 * k + j);
        return bits;
    }

    static long bits(Object value) {
        if (value instanceof Float)
            return Float.floatToRawIntBits((Float) value) & 0xFFFFFFFFL;
        if (value instanceof Double)
            return Double.doubleToRawLongBits((Double) value);
        if (value instanceof Boolean)
            return (Boolean) value ? 1 : 0;
        return ((Number) value).longValue();
    }

    static int width(String type) {
        switch (type) {
            case "long": case "double": return 8;
            case "short": return 2;
            case "byte": case "boolean": return 1;
            default: return 4;
        }
    }

    /** The recorded arguments of the last call of the base, the pointer as 0 or 1. */
    static long[] lastCall(Form f) {
        int call = lastCallOf(f.base);
        assertTrue(call >= 0, f.method + " did not reach " + f.base);
        assertEquals(f.spec.length, FakeGL.callArgCount(call), f.method);
        long[] out = new long[f.spec.length];
        for (int k = 0; k < out.length; k++) {
            long a = FakeGL.callArg(call, k);
            out[k] = f.spec[k].equals("out") || f.spec[k].startsWith("in") ? (a != 0 ? 1 : 0) : a;
        }
        return out;
    }

    static void fresh(Form f) {
        FakeGL.reset();
        if (f.queryBuffer)
            FakeGL.setInteger(GL46.GL_QUERY_BUFFER_BINDING, 0);
    }

    @Test
    void everyFormReachesGLAsItsBaseFormDoes() throws Throwable {
        int seed = 0;
        String[] rules = {"new", "delete", "value"};
        int[] seen = new int[rules.length];
        int namesSeen = 0;
        for (Form f : GL46Forms.FORMS) {
            seed++;
            Class<?>[] types = new Class<?>[f.types.length];
            for (int k = 0; k < types.length; k++)
                types[k] = type(f.types[k]);
            Object[] args = arguments(f, seed, f.one >= 0 ? f.one : 0x1234);
            fresh(f);
            Object result = invoke(method(f.method, types), gl, args);
            int call = lastCallOf(f.base);
            long[] got = lastCall(f);
            int last = f.spec.length - 1;
            for (int k = 0; k < f.spec.length; k++) {
                String s = f.spec[k];
                if (s.startsWith("j"))
                    assertEquals((int) args[Integer.parseInt(s.substring(1))], (int) got[k], f.method + " argument " + k);
                else if (s.equals("1"))
                    assertEquals(1, got[k], f.method + ": the count");
                else
                    assertEquals(1, got[k], f.method + ": a pointer");
            }
            // The base form with the same arguments: the same call, and its array holds the form's result.
            Object[] baseArgs;
            Class<?>[] baseTypes;
            Object array;
            if (f.rule.equals("value")) {
                array = Array.newInstance(type(f.result), 64);
                baseTypes = append(types, array.getClass());
                baseArgs = append(args, array);
            } else {
                int n = f.spec.length - 2;
                array = new int[] {f.rule.equals("delete") ? (int) args[n] : 0};
                baseTypes = append(append(java.util.Arrays.copyOf(types, n), int.class), int[].class);
                baseArgs = append(append(java.util.Arrays.copyOf(args, n), 1), array);
            }
            // (A prototype without const, glDeletePerfMonitorsAMD's, is an output to the fake.)
            byte[] passed = f.rule.equals("delete") ? FakeGL.callBytes(call, last) : null;
            if (passed != null) {
                assertEquals((int) args[args.length - 1], java.nio.ByteBuffer.wrap(passed)
                    .order(java.nio.ByteOrder.LITTLE_ENDIAN).getInt(), f.method + ": the name");
                namesSeen++;
            }
            fresh(f);
            invoke(method(f.base, baseTypes), gl, baseArgs);
            assertEquals(java.util.Arrays.toString(lastCall(f)), java.util.Arrays.toString(got), f.method);
            if (f.rule.equals("new")) {
                assertEquals((int) pattern(last, 4), (int) result, f.method);
                assertEquals(Array.get(array, 0), result, f.method + " as the base form");
            } else if (f.rule.equals("value")) {
                // The fake's byte is no GL_TRUE: the VM reads it from a boolean[] by its low bit.
                if (!f.result.equals("boolean"))
                    assertEquals(Array.get(array, 0), result, f.method + " as the base form");
                long want = f.result.equals("boolean") ? 1 : pattern(last, width(f.result));
                assertEquals(want, bits(result) & (width(f.result) == 8 ? -1L : (1L << 8 * width(f.result)) - 1),
                    f.method);
            } else {
                assertEquals(null, result);
            }
            for (int r = 0; r < rules.length; r++)
                if (rules[r].equals(f.rule))
                    seen[r]++;
        }
        // The rules cover the registry: every generator, creator and deleter of names, every one-value query.
        assertTrue(seen[0] >= 30 && seen[1] >= 25 && seen[2] >= 200, java.util.Arrays.toString(seen));
        assertTrue(namesSeen >= seen[1] - 1, namesSeen + " names seen");
        for (String m : new String[] {"glGenBuffers", "glCreateTextures", "glDeleteBuffers", "glGetInteger",
                "glGetFloat", "glGetInteger64", "glGetBoolean", "glGetDouble", "glGetIntegeri", "glGetShaderi",
                "glGetProgrami", "glGetBufferParameteri", "glGetTexParameteri", "glGetQueryObjecti"})
            assertTrue(GL46Forms.FORMS.stream().anyMatch(f -> f.method.equals(m)), m);
    }

    @Test
    void aPnameOfMoreValuesIsRefusedBeforeGL() throws Throwable {
        int refused = 0, seed = 0;
        for (Form f : GL46Forms.FORMS) {
            if (f.many < 0)
                continue;
            Class<?>[] types = new Class<?>[f.types.length];
            for (int k = 0; k < types.length; k++)
                types[k] = type(f.types[k]);
            fresh(f);
            Method m = method(f.method, types);
            Object[] args = arguments(f, ++seed, f.many);
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> invoke(m, gl, args),
                f.method);
            assertTrue(e.getMessage().matches(String.format("%s: \\w+ 0x%04X answers %d values: use %s", f.method,
                f.many, f.manyCount, f.base)), e.getMessage());
            assertEquals(-1, lastCallOf(f.base), f.method + " called GL");
            refused++;
        }
        assertTrue(refused >= 20, refused + " refused");
        // The message as a program sees it.
        assertEquals("glGetInteger: pname 0x0BA2 answers 4 values: use glGetIntegerv",
            assertThrows(IllegalArgumentException.class, () -> gl.glGetInteger(GL46.GL_VIEWPORT)).getMessage());
    }

    @Test
    void aBoundQueryBufferIsRefusedBeforeTheQuery() {
        FakeGL.reset();
        FakeGL.setInteger(GL46.GL_QUERY_BUFFER_BINDING, 7);
        IllegalStateException e = assertThrows(IllegalStateException.class,
            () -> gl.glGetQueryObjecti(3, GL46.GL_QUERY_RESULT));
        assertEquals("glGetQueryObjecti: a buffer object is bound to GL_QUERY_BUFFER_BINDING, where GL would write "
            + "the value: use glGetQueryObjectiv with an offset", e.getMessage());
        assertEquals(-1, lastCallOf("glGetQueryObjectiv"));
        assertTrue(GL46Forms.FORMS.stream().filter(f -> f.queryBuffer).count() >= 8);
        FakeGL.setInteger(GL46.GL_QUERY_BUFFER_BINDING, 0);
        gl.glGetQueryObjecti64(3, GL46.GL_QUERY_RESULT);
        assertTrue(lastCallOf("glGetQueryObjecti64v") >= 0);
    }

    @Test
    void withoutEntriesNothingIsCalled() throws Throwable {
        GLContext.tvoFetchGLFunctions0("/nonexistent/libGL.so", "/nonexistent/libGLU.so", true, false, false);
        FakeGL.reset();
        int seed = 0;
        for (Form f : GL46Forms.FORMS) {
            Class<?>[] types = new Class<?>[f.types.length];
            for (int k = 0; k < types.length; k++)
                types[k] = type(f.types[k]);
            Object result = invoke(method(f.method, types), gl, arguments(f, ++seed, f.many >= 0 ? f.many : 1));
            if (result != null)
                assertEquals(0L, bits(result), f.method);
        }
        assertEquals(0, FakeGL.callCount());
        assertFalse(gl.isAvailable("glGenBuffers"));
    }

    @Test
    void isAvailableReadsTheEntryTables() {
        assertTrue(gl.isAvailable("glGenBuffers"), "a later command");
        assertTrue(gl.isAvailable("glVertex3f"), "a catalogue function");
        assertTrue(gl.isAvailable("glSpecializeShader"), "the last version's");
        assertFalse(gl.isAvailable("glNoSuchCommand"));
        assertFalse(gl.isAvailable("gluSphere"), "GLU is not GL");
        assertFalse(gl.isAvailable(""));
        assertThrows(NullPointerException.class, () -> gl.isAvailable(null));
    }

    static Object[] append(Object[] a, Object x) {
        Object[] out = java.util.Arrays.copyOf(a, a.length + 1);
        out[a.length] = x;
        return out;
    }

    static Class<?>[] append(Class<?>[] a, Class<?> x) {
        Class<?>[] out = java.util.Arrays.copyOf(a, a.length + 1);
        out[a.length] = x;
        return out;
    }

    static int lastCallOf(String name) {
        for (int i = FakeGL.callCount() - 1; i >= 0; i--)
            if (name.equals(FakeGL.callName(i)))
                return i;
        return -1;
    }
}
