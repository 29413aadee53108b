package tavoro;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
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
 * Every convenience form of GL46 against the recording fake GL: each
 * reaches its base command with exactly the arguments the base form gives GL
 * (the count 1, the name to delete; the count from the array or buffer, the
 * size in bytes, the texts, the length GL answers), and returns what GL
 * wrote, as the base form's array receives it; a pname of more values and
 * an array of no whole count are refused before GL is called.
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


    // ---- the forms that stand on a base method ----------------------------------------

    static Class<?> javaType(String name) throws ClassNotFoundException {
        if (name.endsWith("..."))
            return javaType(name.substring(0, name.length() - 3) + "[]");
        if (name.endsWith("[]"))
            return Array.newInstance(javaType(name.substring(0, name.length() - 2)), 0).getClass();
        switch (name) {
            case "String": return String.class;
            case "CharSequence": return CharSequence.class;
            default: return name.contains(".") ? Class.forName(name) : type(name);
        }
    }

    static Class<?>[] javaTypes(String[] names) throws ClassNotFoundException {
        Class<?>[] out = new Class<?>[names.length];
        for (int k = 0; k < names.length; k++)
            out[k] = javaType(names[k]);
        return out;
    }

    /** Distinct elements 1, 2, 3... of a primitive array or direct buffer (position 1, `n` remaining). */
    static Object data(Class<?> t, int n) {
        if (t.isArray()) {
            Object a = Array.newInstance(t.getComponentType(), n);
            for (int i = 0; i < n; i++)
                Array.set(a, i, element(t.getComponentType(), i + 1));
            return a;
        }
        java.nio.ByteBuffer bytes = java.nio.ByteBuffer.allocateDirect(8 * (n + 1)).order(java.nio.ByteOrder.nativeOrder());
        java.nio.Buffer b;
        if (t == java.nio.ByteBuffer.class) b = bytes;
        else if (t == java.nio.ShortBuffer.class) b = bytes.asShortBuffer();
        else if (t == java.nio.IntBuffer.class) b = bytes.asIntBuffer();
        else if (t == java.nio.LongBuffer.class) b = bytes.asLongBuffer();
        else if (t == java.nio.FloatBuffer.class) b = bytes.asFloatBuffer();
        else b = bytes.asDoubleBuffer();
        for (int i = 0; i <= n; i++)
            bytes.put(i, (byte) (i + 1));
        for (int i = 0; i < 8; i++)
            bytes.put(8 * (n + 1) - 1 - i, (byte) (0x70 + i));
        return b.limit(n + 1).position(1);
    }

    static Object element(Class<?> t, int i) {
        if (t == int.class) return i;
        if (t == long.class) return (long) i;
        if (t == short.class) return (short) i;
        if (t == byte.class) return (byte) i;
        if (t == float.class) return (float) i;
        if (t == double.class) return (double) i;
        return i % 2 == 0;
    }

    static int elements(Object a) {
        return a.getClass().isArray() ? Array.getLength(a) : ((java.nio.Buffer) a).remaining();
    }

    /** The form's arguments: numbers, data of `n` elements for the sized one (16 for others), texts. */
    static Object[] derivedArguments(GL46Forms.Derived f, int seed, int n) throws ClassNotFoundException {
        Object[] args = new Object[f.types.length];
        for (int k = 0; k < args.length; k++) {
            String t = f.types[k];
            Class<?> c = javaType(t);
            if (t.equals("CharSequence"))
                args[k] = new StringBuilder("t" + k + "\u00e9x");
            else if (t.equals("String"))
                args[k] = "s" + k + "\u00e9";
            else if (t.startsWith("CharSequence"))
                args[k] = new CharSequence[] {new StringBuilder("a" + k), "b\u00e9" + seed};
            else if (c == int.class)
                args[k] = Domains.inside(f.method, java.util.Arrays.asList(f.spec).indexOf("j" + k),
                    0x80000000 + seed * 16 + k);
            else if (c.isPrimitive())
                args[k] = Domains.inside(f.method, java.util.Arrays.asList(f.spec).indexOf("j" + k),
                    element(c, seed * 16 + k));
            else
                args[k] = data(c, k == f.sized ? n : 16);
        }
        return args;
    }

    /** The base method's arguments, from the form's as the row says. */
    Object[] baseArguments(GL46Forms.Derived f, Object[] args, Class<?>[] baseTypes) throws Throwable {
        Object[] out = new Object[f.spec.length];
        for (int k = 0; k < out.length; k++) {
            String s = f.spec[k];
            char kind = s.equals("null") ? '0' : s.charAt(0);
            String[] at = s.substring(1).split(":");
            Object a = kind == 'n' || kind == 'j' || kind == 'c' || kind == 't' || kind == 'u' || kind == 's'
                ? args[Integer.parseInt(at[0])] : null;
            switch (kind) {
                case 'j': out[k] = a; break;
                case 'c': {
                    long count = (long) elements(a) * Integer.parseInt(at[1]) / Integer.parseInt(at[2]);
                    out[k] = baseTypes[k] == long.class ? (Object) count : (Object) (int) count;
                    break;
                }
                case 'a': out[k] = new int[1]; break;
                case 'k': out[k] = Integer.parseInt(s.substring(1)); break;
                case 'q': {
                    Object[] q = at[1].isEmpty() ? new Object[0] : java.util.Arrays.stream(at[1].split("\\."))
                        .map(i -> args[Integer.parseInt(i)]).toArray();
                    Object[] qargs = append(q, GL46.class.getField(at[2]).get(null));
                    Class<?>[] qtypes = new Class<?>[qargs.length];
                    for (int i = 0; i < qtypes.length; i++)
                        qtypes[i] = qargs[i] instanceof Long ? long.class : int.class;
                    out[k] = Math.max(0, (int) invoke(method(at[0], qtypes), gl, qargs));
                    break;
                }
                case 't': out[k] = a.toString(); break;
                case 'u': out[k] = a.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8).length; break;
                case 's': {
                    CharSequence[] texts = (CharSequence[]) a;
                    String[] strings = new String[texts.length];
                    for (int i = 0; i < texts.length; i++)
                        strings[i] = texts[i].toString();
                    out[k] = strings;
                    break;
                }
                case 'n': out[k] = ((CharSequence[]) a).length; break;
                default: out[k] = null;
            }
        }
        return out;
    }

    /** What the command received in its last call: values as they are, pointers as whether set and what they held. */
    static String received(GL46Forms.Derived f) {
        int call = lastCallOf(f.method);
        assertTrue(call >= 0, f.method + " did not reach GL");
        assertEquals(f.pointers.length(), FakeGL.callArgCount(call), f.method);
        StringBuilder out = new StringBuilder();
        for (int k = 0; k < f.pointers.length(); k++) {
            long a = FakeGL.callArg(call, k);
            if (f.pointers.charAt(k) == 's')
                out.append(Long.toHexString(a));
            else
                out.append(a == 0 ? "null" : "p" + java.util.Arrays.toString(FakeGL.callBytes(call, k)));
            out.append(' ');
        }
        return out.toString();
    }

    static final int LABEL_ROOM = 300;

    @Test
    void everyDerivedFormReachesGLAsItsBaseMethodDoes() throws Throwable {
        java.util.Map<String, Integer> seen = new java.util.TreeMap<>();
        int seed = 0, asked = 0, reached = 0;
        for (GL46Forms.Derived f : GL46Forms.DERIVED) {
            seed++;
            // Eight elements at least: the fake writes 8 bytes of untyped data.
            Object[] args = derivedArguments(f, seed, 8 * Math.max(f.per, 1));
            Class<?>[] baseTypes = javaTypes(f.baseTypes);
            String name = f.method + java.util.Arrays.toString(f.types);
            FakeGL.reset();
            // What a length query through glGetInteger answers (the fake's others write its pattern, negative).
            FakeGL.setInteger(GL46.GL_MAX_LABEL_LENGTH, LABEL_ROOM);
            Object result;
            try {
                result = invoke(method(f.method, javaTypes(f.types)), gl, args);
            } catch (RuntimeException e) {
                // Refused (a raw pointer without the opt-in, say): as the base form refuses it.
                Object[] base = baseArguments(f, args, baseTypes);
                assertEquals(-1, lastCallOf(f.method), name + " reached GL");
                RuntimeException b = assertThrows(RuntimeException.class,
                    () -> invoke(method(f.method, baseTypes), gl, base), name);
                assertEquals(e.getClass(), b.getClass(), name);
                assertEquals(e.getMessage(), b.getMessage(), name);
                seen.merge(f.rule, 1, Integer::sum);
                continue;
            }
            reached++;
            String got = received(f);
            Object[] base = baseArguments(f, args, baseTypes);
            for (int k = 0; k < f.spec.length; k++)
                if (f.spec[k].startsWith("qglGetInteger:")) {
                    assertEquals(LABEL_ROOM, base[k], name + ": the length GL answered");
                    asked++;
                }
            FakeGL.reset();
            Object want = invoke(method(f.method, baseTypes), gl, base);
            assertEquals(received(f), got, name);
            assertEquals(want, result, name);
            // GL's single values reach the form's buffers as the base form's arrays.
            for (int k = 0; k < f.spec.length; k++)
                if (f.spec[k].startsWith("a")) {
                    java.nio.IntBuffer b = (java.nio.IntBuffer) args[Integer.parseInt(f.spec[k].substring(1))];
                    assertEquals(((int[]) base[k])[0], b.get(b.position()), f.method + " argument " + k);
                }
            seen.merge(f.rule, 1, Integer::sum);
        }
        assertTrue(asked >= 2, asked + " lengths asked of glGetInteger");
        assertTrue(reached >= GL46Forms.DERIVED.size() * 9 / 10, reached + " reached GL");
        // The rules cover the registry.
        assertTrue(seen.get("sized") >= 1000 && seen.get("text") >= 20 && seen.get("chars") >= 30
            && seen.get("sources") >= 6 && seen.get("nodata") >= 7, seen.toString());
        for (String m : new String[] {"glBufferData(int, java.nio.FloatBuffer, int)", "glBufferData(int, float[], int)",
                "glBufferData(int, long, int)", "glBufferSubData(int, long, java.nio.IntBuffer)",
                "glGetBufferSubData(int, long, float[])", "glNamedBufferStorage(int, long, int)",
                "glUniform4fv(int, float[])", "glUniformMatrix4fv(int, boolean, java.nio.FloatBuffer)",
                "glProgramUniform3iv(int, int, int[])", "glDrawBuffers(int[])", "glDeleteBuffers(java.nio.IntBuffer)",
                "glGenTextures(int[])", "glShaderSource(int, CharSequence...)", "glGetShaderInfoLog(int)",
                "glGetProgramInfoLog(int)", "glGetActiveUniform(int, int, java.nio.IntBuffer, java.nio.IntBuffer)",
                "glGetProgramResourceName(int, int, int)", "glGetUniformLocation(int, CharSequence)",
                "glTransformFeedbackVaryings(int, CharSequence[], int)"}) {
            String[] parts = m.split("[(), ]+");
            assertTrue(GL46Forms.DERIVED.stream().anyMatch(f -> f.method.equals(parts[0])
                && java.util.Arrays.equals(f.types, java.util.Arrays.copyOfRange(parts, 1, parts.length))), m);
        }
    }

    @Test
    void aLengthNoMultipleOfItsCountIsRefusedBeforeGL() throws Throwable {
        int refused = 0, seed = 0;
        for (GL46Forms.Derived f : GL46Forms.DERIVED) {
            if (f.per < 2)
                continue;
            Object[] args = derivedArguments(f, ++seed, 2 * f.per + 1);
            FakeGL.reset();
            Method m = method(f.method, javaTypes(f.types));
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> invoke(m, gl, args),
                f.method);
            assertTrue(e.getMessage().matches(f.method + ": \\w+ holds " + (2 * f.per + 1) + " elements, not a multiple of "
                + f.per), e.getMessage());
            assertEquals(0, FakeGL.callCount(), f.method + " called GL");
            refused++;
        }
        assertTrue(refused >= 100, refused + " refused");
        assertEquals("glUniformMatrix4fv: value holds 15 elements, not a multiple of 16",
            assertThrows(IllegalArgumentException.class, () -> gl.glUniformMatrix4fv(1, false, new float[15]))
                .getMessage());
    }

    @Test
    void aTextsLengthIsAllItsBytesAsGLGetsThem() {
        // A NUL and a character beyond the BMP: 2 and 6 bytes of modified UTF-8.
        String label = "a\u0000b\uD83D\uDE00";
        FakeGL.reset();
        gl.glObjectLabel(GL46.GL_BUFFER, 3, new StringBuilder(label));
        int call = lastCallOf("glObjectLabel");
        assertEquals(10, FakeGL.callArg(call, 2));
        assertArrayEquals(new byte[] {'a', (byte) 0xC0, (byte) 0x80, 'b', (byte) 0xED, (byte) 0xA0, (byte) 0xBD,
            (byte) 0xED}, FakeGL.callBytes(call, 3));
        // The base form holds the count to the bytes there are.
        gl.glObjectLabel(GL46.GL_BUFFER, 3, 10, label);
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glObjectLabel(GL46.GL_BUFFER, 3, 11, label));
    }

    @Test
    void aNullForUntypedDataCompilesWithItsCast() {
        FakeGL.reset();
        gl.glBufferData(GL46.GL_ARRAY_BUFFER, 64, (java.nio.Buffer) null, GL46.GL_STATIC_DRAW);
        gl.glTexImage2D(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, 4, 4, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE,
            (java.nio.Buffer) null);
        int data = lastCallOf("glBufferData"), image = lastCallOf("glTexImage2D");
        assertEquals(64, FakeGL.callArg(data, 1));
        assertEquals(0, FakeGL.callArg(data, 2));
        assertEquals(0, FakeGL.callArg(image, 8));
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
