package tavoro;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.HashSet;
import java.util.Set;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.test.Domains;
import tavoro.test.FakeGL;
import tavoro.test.GL46Forms;
import tavoro.test.GL46Shapes;
import tavoro.test.GL46Shapes.Shape;
import tavoro.test.TestLibrary;

/**
 * Calls every method of GL46 beyond GLFunc's against the recording fake GL:
 * scalars arrive bit-exact, arrays, direct buffers (from their position),
 * offsets and strings arrive as GL expects them, arrays of the offset forms
 * from their offset, heap buffers as copies (written back where GL writes),
 * outputs hold what GL wrote, results come back; short arrays and buffers,
 * offsets outside their arrays, nulls where GL reads and heap buffers GL
 * would keep are refused before GL is called, and raw native pointers
 * without the opt-in; with no entries nothing is called.
 */
class GL46ConformanceTest {
    static final int SNAPSHOT = 8;
    static final int COUNT = 2;  // the value of every scalar that sizes an array
    static final int OFFSET = 3;  // the offset of every array of an offset form: its elements before it are not GL's
    // Raw native pointers reach GL only with the opt-in; the fake GL takes any value.
    static final boolean RAW_POINTERS = Boolean.getBoolean("tavoro.rawPointers");

    GL46 gl;

    @BeforeEach
    void setUp() {
        TestLibrary.load();
        gl = new GL46();
        String fake = FakeGL.load();
        GLContext.tvoFetchGLFunctions0(fake, fake, true, false, false);
        FakeGL.reset();
    }

    /** The arguments of one call, as the shape describes them. */
    static final class Call {
        final Shape shape;
        final Method method;
        final Object[] args;
        final Object[] before;

        Call(Shape shape, int seed) throws Exception {
            this(shape, seed, COUNT);
        }

        /** With `count` as the value of the scalars that size arrays. */
        Call(Shape shape, int seed, int count) throws Exception {
            this.shape = shape;
            Class<?>[] types = new Class<?>[shape.params.length];
            for (int k = 0; k < types.length; k++)
                types[k] = type(part(shape, k, 0));
            method = GL46.class.getMethod(shape.name, types);
            args = new Object[types.length];
            before = new Object[types.length];
            for (int k = 0; k < types.length; k++) {
                args[k] = Domains.inside(shape.name, index(shape, k),
                    argument(types[k], part(shape, k, 1), untyped(shape, k), seed * 16 + k, count));
                before[k] = snapshot(args[k]);
            }
            for (int k = 0; k < types.length; k++)
                if (offsetAt(shape, k)) {
                    args[k - 1] = padded(args[k - 1]);
                    args[k] = OFFSET;
                }
        }

        Object invoke(GL46 gl) throws Throwable {
            try {
                return method.invoke(gl, args);
            } catch (InvocationTargetException e) {
                throw e.getCause();
            }
        }
    }

    @Test
    void everyLaterMethodIsCovered() {
        Set<String> declared = new HashSet<>();
        for (Method m : GL46.class.getDeclaredMethods()) {
            if (!Modifier.isPublic(m.getModifiers()) || !m.getName().startsWith("gl"))
                continue;
            try {
                GLFunc.class.getMethod(m.getName(), m.getParameterTypes());
            } catch (NoSuchMethodException e) {
                declared.add(signature(m));
            }
        }
        Set<String> shaped = new HashSet<>();
        for (Shape s : GL46Shapes.SHAPES)
            shaped.add(s.name + types(s));
        // The debug-output setters take a listener, and have tests of their own.
        for (String n : new String[] {"glDebugMessageCallback", "glDebugMessageCallbackARB", "glDebugMessageCallbackKHR"})
            shaped.add(n + "(GLDebugListener)");
        // The convenience forms have a table and a test of their own (GL46FormsTest).
        for (GL46Forms.Form f : GL46Forms.FORMS)
            shaped.add(f.method + "(" + String.join(",", f.types) + ")");
        for (GL46Forms.Derived f : GL46Forms.DERIVED)
            shaped.add(f.method + "(" + String.join(",", java.util.Arrays.stream(f.types)
                .map(t -> simple(t.replace("...", "[]"))).toArray(String[]::new)) + ")");
        Set<String> missing = new HashSet<>(declared);
        missing.removeAll(shaped);
        Set<String> extra = new HashSet<>(shaped);
        extra.removeAll(declared);
        assertEquals(Set.of(), missing, "declared, without a shape");
        assertEquals(Set.of(), extra, "shaped, not declared");
        assertTrue(GL46Shapes.SHAPES.size() > 4000, "only " + GL46Shapes.SHAPES.size() + " methods");
    }

    @Test
    void everyNativeForwardsItsArguments() throws Throwable {
        int seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            Call c = new Call(s, ++seed);
            boolean offsets = hasKind(s, "offset");
            fresh(s);
            FakeGL.setResult(s.name, resultBits(s, seed));
            if (mapRefused(s, c)) {
                assertThrows(UnsupportedOperationException.class, () -> c.invoke(gl), s.name);
                assertEquals(-1, lastCallOf(s.name), s.name + " reached GL");
                continue;
            }
            if (hasRawPointer(s) && !RAW_POINTERS) {
                assertThrows(UnsupportedOperationException.class, () -> c.invoke(gl), s.name);
                assertEquals(0, FakeGL.callCount(), s.name + " passed a raw pointer without the opt-in");
                continue;
            }
            Object result;
            try {
                result = c.invoke(gl);
            } catch (NullPointerException e) {
                // A draw GL reads the null of (offset 0) at once, with no buffer object bound, or an
                // output of unknown size GL writes through.
                assertTrue(e.getMessage().contains(" is null"), e.getMessage());
                assertEquals(-1, lastCallOf(s.name), s.name + " reached GL");
                continue;
            }
            if (hasKind(s, "callback")) {
                assertEquals(0, FakeGL.callCount(), s.name + " sets no callback");
                continue;
            }
            int call = lastCallOf(s.name);
            assertTrue(call >= 0, s.name + " " + s.form + " did not reach GL");
            assertEquals(s.cParams, FakeGL.callArgCount(call), s.name);
            for (int k = 0; k < s.params.length; k++)
                check(c, k, call, offsets);
            checkResult(s, seed, result);
        }
    }

    /** A map GL's own memory would serve, which needs -Dtavoro.rawMappedBuffers=true: refused before GL. */
    static boolean mapRefused(Shape s, Call c) {
        if (s.name.equals("glMapObjectBufferATI"))
            return true;
        if (!s.name.startsWith("glMap") || !s.name.contains("BufferRange"))
            return false;
        for (int k = 0; k < s.params.length; k++)
            if (parameterName(c, k).equals("access"))
                return (((Integer) c.args[k]) & 0x40) != 0;  // GL_MAP_PERSISTENT_BIT
        return false;
    }

    @Test
    void shortArraysAndBuffersAreRefusedBeforeGL() throws Throwable {
        int refused = 0, seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            for (int k = 0; k < s.params.length; k++) {
                String kind = part(s, k, 1);
                if (!kind.startsWith("array.") && !kind.startsWith("buffer."))
                    continue;
                long need = need(kind);
                if (need <= 0)
                    continue;
                Call c = new Call(s, ++seed);
                Class<?> type = c.method.getParameterTypes()[k];
                boolean bytes = untyped(s, k);
                int width = bytes ? width(type) : 1;
                // One element less than GL needs (for bytes: the most whole elements below it).
                int elements = (int) ((need + width - 1) / width) - 1;
                c.args[k] = kind.startsWith("array.") ? array(type, elements, 0) : buffer(type, elements, 0);
                if (k + 1 < s.params.length && offsetAt(s, k + 1))
                    c.args[k] = padded(c.args[k]);  // the elements from the offset are one short
                fresh(s);
                try {
                    c.invoke(gl);
                    fail(s.name + " " + s.form + " took a short argument " + k);
                } catch (ArrayIndexOutOfBoundsException e) {
                    String name = parameterName(c, k);
                    assertEquals(s.name + ": " + name + " needs " + need + (bytes ? " bytes" : " elements") + ", has "
                        + (long) elements * width, e.getMessage());
                }
                assertEquals(-1, lastCallOf(s.name), s.name);
                refused++;
            }
        }
        assertTrue(refused > 2000, "only " + refused + " short arguments tried");
    }

    @Test
    void offsetsOutsideTheirArraysAreRefused() throws Throwable {
        int refused = 0, seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            for (int k = 0; k < s.params.length; k++) {
                if (!offsetAt(s, k))
                    continue;
                Call c = new Call(s, ++seed);
                if (c.args[k - 1] == null)
                    continue;
                int length = java.lang.reflect.Array.getLength(c.args[k - 1]);
                for (int offset : new int[] {-1, length + 1, Integer.MIN_VALUE}) {
                    c.args[k] = offset;
                    fresh(s);
                    try {
                        c.invoke(gl);
                        fail(s.name + " took offset " + offset);
                    } catch (ArrayIndexOutOfBoundsException e) {
                        String array = parameterName(c, k - 1);
                        assertEquals(s.name + ": " + array + "_offset " + offset + " is outside " + array + " ("
                            + length + " elements)", e.getMessage());
                    }
                    assertEquals(-1, lastCallOf(s.name), s.name);
                    refused++;
                }
            }
        }
        assertTrue(refused > 2000, "only " + refused + " offsets tried");
    }

    @Test
    void untypedBuffersHoldTheBytesOfTheirElements() throws Throwable {
        int tried = 0, seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            for (int k = 0; k < s.params.length; k++) {
                String kind = part(s, k, 1);
                // A count that no element width divides.
                final int count = 9;
                long need = need(kind, count);
                if (!kind.startsWith("buffer.") || !untyped(s, k) || need <= 1)
                    continue;
                for (Class<?> view : new Class<?>[] {java.nio.ShortBuffer.class, java.nio.IntBuffer.class,
                        java.nio.LongBuffer.class}) {
                    // The fewest whole elements that hold the bytes, then one less; the memory past the
                    // limit is there for the fake's reads.
                    int width = width(view), whole = (int) ((need + width - 1) / width);
                    Call c = new Call(s, ++seed, count);
                    Buffer b = (Buffer) buffer(view, whole + SNAPSHOT, seed);
                    c.args[k] = b.limit(1 + whole);
                    c.before[k] = snapshot(b);
                    FakeGL.reset();
                    FakeGL.touchPointers(!hasKind(s, "offset"));
                    c.invoke(gl);
                    int call = lastCallOf(s.name);
                    assertTrue(call >= 0, s.name + " refused " + whole + " elements of " + width + " bytes");
                    check(c, k, call, hasKind(s, "offset"));
                    b.limit(whole);
                    FakeGL.reset();
                    try {
                        c.invoke(gl);
                        fail(s.name + " took " + (whole - 1) + " elements of " + width + " bytes for " + need);
                    } catch (ArrayIndexOutOfBoundsException e) {
                        assertEquals(s.name + ": " + parameterName(c, k) + " needs " + need + " bytes, has "
                            + (long) (whole - 1) * width, e.getMessage());
                    }
                    assertEquals(-1, lastCallOf(s.name), s.name);
                    tried++;
                }
            }
        }
        assertTrue(tried > 200, "only " + tried + " untyped buffers tried");
    }

    @Test
    void heapBuffersAreCopiedAndNullsRefusedWhereGLReads() throws Throwable {
        int seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            if (hasKind(s, "callback"))
                continue;
            // An output of unknown size is null in every call of the test: refused first.
            boolean unknownOut = false;
            for (int k = 0; k < s.params.length; k++)
                unknownOut |= part(s, k, 1).endsWith(".out.unknown");
            if (unknownOut)
                continue;
            for (int k = 0; k < s.params.length; k++) {
                String kind = part(s, k, 1);
                Call c = new Call(s, ++seed);
                Class<?> type = c.method.getParameterTypes()[k];
                fresh(s);
                if (kind.endsWith(".unknown")) {
                    c.args[k] = kind.startsWith("array.") ? array(type, 4096, seed) : buffer(type, 4096, seed);
                    try {
                        c.invoke(gl);
                        fail(s.name + " took an argument of unknown size");
                    } catch (UnsupportedOperationException e) {
                        assertEquals(s.name + ": the library does not know how much GL reads or writes through "
                            + parameterName(c, k), e.getMessage());
                    }
                    assertEquals(-1, lastCallOf(s.name), s.name);
                    c.args[k] = null;
                } else if (kind.startsWith("buffer.") && Modifier.isNative(c.method.getModifiers())
                        && !(kind.contains(".in.") && kind.endsWith(".kept"))) {
                    // GL keeps the buffer's address and writes there later: only a direct buffer has one that
                    // lasts (a copy GL reads in its place serves a heap buffer GL only reads).
                    c.args[k] = heap(type);
                    try {
                        c.invoke(gl);
                        fail(s.name + " took a heap buffer");
                    } catch (IllegalArgumentException e) {
                        assertEquals(s.name + ": " + parameterName(c, k) + " is not a direct buffer", e.getMessage());
                    }
                    assertEquals(-1, lastCallOf(s.name), s.name);
                } else if (kind.startsWith("buffer.") && c.args[k] != null && (RAW_POINTERS || !hasRawPointer(s))) {
                    // A heap buffer GL works on as a copy: what GL reads arrives, what GL writes comes back, and
                    // so for a heap buffer without an accessible array (read-only) that GL only reads.
                    boolean out = kind.contains(".out.");
                    for (boolean readOnly : out ? new boolean[] {false} : new boolean[] {false, true}) {
                        Buffer h = heapCopy((Buffer) c.args[k]);
                        c.args[k] = readOnly ? readOnly(h) : h;
                        c.before[k] = snapshot(c.args[k]);
                        fresh(s);
                        FakeGL.setResult(s.name, resultBits(s, seed));
                        c.invoke(gl);
                        int call = lastCallOf(s.name);
                        assertTrue(call >= 0, s.name + " refused a heap buffer");
                        check(c, k, call, hasKind(s, "offset"));
                    }
                    if (out) {
                        c.args[k] = readOnly(heapCopy((Buffer) c.args[k]));
                        fresh(s);
                        assertThrows(java.nio.ReadOnlyBufferException.class, () -> c.invoke(gl), s.name);
                        assertEquals(-1, lastCallOf(s.name), s.name);
                    }
                }
                if (type.isPrimitive())
                    continue;
                c.args[k] = null;
                freshAllBound(s);
                try {
                    c.invoke(gl);
                    int call = lastCallOf(s.name);
                    assertTrue(call >= 0, s.name);
                    if (!kind.equals("lengths"))
                        assertEquals(0L, FakeGL.callArg(call, index(s, k)), s.name + " argument " + k);
                } catch (NullPointerException e) {
                    assertTrue(e.getMessage().startsWith(s.name + ": " + parameterName(c, k)), e.getMessage());
                    assertEquals(-1, lastCallOf(s.name), s.name);
                } catch (IllegalStateException e) {
                    // Another array of the call goes through the same binding: with a buffer bound it is refused.
                    assertTrue(e.getMessage().matches(s.name + ": \\w+ is (an array|a buffer), but GL_\\w+ is 7")
                        && !e.getMessage().startsWith(s.name + ": " + parameterName(c, k) + " "), e.getMessage());
                    assertEquals(-1, lastCallOf(s.name), s.name);
                }
            }
        }
    }

    @Test
    void offsetsWithoutABoundBufferAreRefused() throws Throwable {
        int refused = 0, seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            for (int k = 0; k < s.params.length; k++) {
                String kind = part(s, k, 1);
                if (!kind.startsWith("offset.") && !kind.startsWith("pointers."))
                    continue;
                String binding = kind.split("\\.")[1];
                int pname = GL46.class.getField(binding).getInt(null);
                // GL is asked once per argument: the first through this binding is refused.
                int first = 0;
                while (!part(s, first, 1).contains("." + binding))
                    first++;
                String prefix = s.name + ": " + part(s, first, 4) + " is an offset, but ";
                // None bound, and a context that does not know the binding (GL raises GL_INVALID_ENUM).
                for (boolean known : new boolean[] {true, false}) {
                    Call c = new Call(s, ++seed);
                    fresh(s);
                    FakeGL.touchPointers(false);
                    FakeGL.setInteger(pname, known ? 0 : -1);
                    FakeGL.setResult("glGetError", known ? 0 : 0x0500);
                    try {
                        c.invoke(gl);
                        fail(s.name + " " + s.form + " took an offset with no buffer bound");
                    } catch (IllegalStateException e) {
                        assertEquals(prefix + (known ? "no buffer object is bound (" + binding + " is 0)"
                            : "the context has no " + binding), e.getMessage());
                    }
                    assertEquals(-1, lastCallOf(s.name), s.name);
                    assertEquals(known ? -1 : FakeGL.callCount() - 1, lastCallOf("glGetError"),
                        s.name + ": the error of the query is taken, and only then");
                    refused++;
                }
                // 0 where GL takes NULL passes without a buffer, and without a query.
                if (kind.endsWith(".n")) {
                    Call c = new Call(s, ++seed);
                    c.args[k] = 0L;
                    fresh(s);
                    FakeGL.setInteger(pname, 0);
                    c.invoke(gl);
                    int call = lastCallOf(s.name);
                    assertTrue(call >= 0, s.name + " took no NULL");
                    assertEquals(0L, FakeGL.callArg(call, index(s, k)), s.name);
                    for (int i = 0; i < FakeGL.callCount(); i++)
                        assertTrue(!"glGetIntegerv".equals(FakeGL.callName(i)) || FakeGL.callArg(i, 0) != pname,
                            s.name + " asked for no binding");
                }
            }
        }
        assertTrue(refused > 200, "only " + refused + " offsets tried");
    }

    @Test
    void withoutEntriesNothingIsCalled() throws Throwable {
        GLContext.tvoFetchGLFunctions0("/nonexistent/libGL.so", "/nonexistent/libGLU.so", true, false, false);
        FakeGL.reset();
        int seed = 0;
        for (Shape s : GL46Shapes.SHAPES) {
            Object result = new Call(s, ++seed).invoke(gl);
            if (result instanceof Number)
                assertEquals(0.0, ((Number) result).doubleValue(), s.name);
            else if (result instanceof Boolean)
                assertEquals(Boolean.FALSE, result, s.name);
            else
                assertNull(result, s.name);
        }
        gl.glDebugMessageCallback(null);
        assertEquals(0, FakeGL.callCount());
    }

    // ---- checks ----------------------------------------------------------------

    void check(Call c, int k, int call, boolean offsets) {
        Shape s = c.shape;
        String kind = part(s, k, 1);
        int ci = index(s, k);
        Object arg = c.args[k];
        String what = s.name + " " + s.form + " argument " + k + " (" + kind + ")";
        long bits = FakeGL.callArg(call, ci);
        if (kind.matches("[sc][1248]")) {
            int width = kind.charAt(1) - '0';
            assertEquals(scalarBits(arg, width), bits, what);
        } else if (kind.equals("handle") || kind.equals("raw") || kind.startsWith("offset")) {
            assertEquals(((Long) arg).longValue(), bits, what);
        } else if (kind.equals("string")) {
            assertArrayEquals(prefix(((String) arg).getBytes(StandardCharsets.UTF_8)), FakeGL.callBytes(call, ci), what);
        } else if (kind.equals("strings")) {
            assertArrayEquals(prefix(((String[]) arg)[0].getBytes(StandardCharsets.UTF_8)), FakeGL.callBytes(call, ci), what);
        } else if (kind.equals("address")) {
            if (!offsets)
                assertTrue(((long[]) arg)[0] >= 0xFA00, what + " holds the address GL wrote");
        } else if (kind.startsWith("array.") || kind.startsWith("buffer.")) {
            if (arg == null) {
                assertEquals(0L, bits, what);
                return;
            }
            if (k + 1 < s.params.length && offsetAt(s, k + 1)) {
                // GL sees the array from the offset, and the elements before it stay as they were.
                Object head = java.lang.reflect.Array.newInstance(arg.getClass().getComponentType(), OFFSET);
                System.arraycopy(arg, 0, head, 0, OFFSET);
                assertArrayEquals(bytesOf(padded(java.lang.reflect.Array.newInstance(
                    arg.getClass().getComponentType(), 0))), bytesOf(head), what + " before its offset");
                arg = tail(arg);
            }
            if (offsets)
                return;
            // A pointer GL keeps is a direct buffer itself, from its position (a heap buffer is kept as a copy).
            if (kind.endsWith(".kept") && arg instanceof Buffer && ((Buffer) arg).isDirect()) {
                Buffer b = (Buffer) arg;
                assertEquals(DirectBuffers.base(b) + (long) b.position() * elementWidth(arg), bits, what + " in place");
            }
            boolean out = kind.contains(".out.");
            byte[] now = bytesOf(arg);
            if (!out) {
                // GL sees the bytes it reads (at least the first element).
                long need = need(kind);
                int width = untyped(s, k) ? 1 : elementWidth(arg);
                int n = (int) Math.min(SNAPSHOT, need > 0 ? need * width : width);
                assertArrayEquals(java.util.Arrays.copyOf(bytesOf(c.before[k]), n),
                    java.util.Arrays.copyOf(FakeGL.callBytes(call, ci), n), what + " arrives");
                assertArrayEquals(bytesOf(c.before[k]), now, what + " is unchanged");
            } else if (!isBoolean(arg)) {
                int width = Math.min(untyped(s, k) ? SNAPSHOT : elementWidth(arg), now.length);
                byte[] expected = new byte[width];
                for (int j = 0; j < width; j++)
                    expected[j] = (byte) (0xC0 + 8 * ci + j);
                byte[] got = new byte[width];
                System.arraycopy(now, 0, got, 0, width);
                assertArrayEquals(expected, got, what + " holds what GL wrote");
            }
        }
    }

    void checkResult(Shape s, int seed, Object result) {
        switch (s.result) {
        case "void":
            assertNull(result);
            break;
        case "int":
            assertEquals((int) resultBits(s, seed), result, s.name);
            break;
        case "long":
            assertEquals(resultBits(s, seed), result, s.name);
            break;
        case "short":
            assertEquals((short) resultBits(s, seed), result, s.name);
            break;
        case "float":
            assertEquals(Float.intBitsToFloat((int) resultBits(s, seed)), result, s.name);
            break;
        case "boolean":
            assertEquals(Boolean.TRUE, result, s.name);
            break;
        case "String":
            if (s.form.equals("string"))
                assertNotNull(result, s.name);
            else
                assertNull(result, s.name + ": GL returned no text");
            break;
        case "java.nio.ByteBuffer":
            assertNull(result, s.name + ": GL mapped nothing");
            break;
        default:
            fail("result " + s.result);
        }
    }

    static long resultBits(Shape s, int seed) {
        switch (s.result) {
        case "int": return 0x5A000000L + seed;
        case "long": return 0x5A0000005A000000L + seed;
        case "short": return 0x5A00 + (seed & 0xFF);
        case "float": return Float.floatToRawIntBits(1.5f + seed);
        case "boolean": return 1;
        default: return 0;
        }
    }

    // ---- arguments --------------------------------------------------------------

    static Object argument(Class<?> t, String kind, boolean untyped, int seed, int count) {
        if (kind.matches("c[1248]")) {
            if (t == long.class) return (long) count;
            if (t == short.class) return (short) count;
            if (t == byte.class) return (byte) count;
            if (t == boolean.class) return Boolean.TRUE;
            return count;
        }
        if (kind.matches("s[1248]"))
            return scalar(t, seed);
        switch (kind.replaceAll("\\..*", "")) {
        case "handle":
        case "raw": return 0x7654321000L + seed;
        case "callback": return 0L;
        case "offset": return 0x10000L + seed * 8L;
        case "string": return "text-" + seed + "-\u00e9";
        case "strings": return new String[] {"first-" + seed, "second-" + seed, "third"};
        case "lengths": return new int[] {-1, -1, -1};
        case "array_offset": return 0;
        case "pointers": return new long[8];
        case "address": return new long[8];
        default: break;
        }
        // An argument whose size the library cannot know passes only as null.
        if (kind.endsWith(".unknown"))
            return null;
        long need = kind.endsWith(".?") || kind.endsWith(".kept") ? 4096 : Math.max(need(kind, count), 0);
        int width = untyped ? width(t) : 1;
        // At least 64 elements: the fake reads and writes the first 8 bytes,
        // and room for any answer takes what it finds.
        int elements = (int) Math.max((need + width - 1) / width, 64);
        return kind.startsWith("array.") ? array(t, elements, seed) : buffer(t, elements, seed);
    }

    /** Whether parameter k is the offset of the array before it. */
    static boolean offsetAt(Shape s, int k) {
        return part(s, k, 1).equals("array_offset");
    }

    /** An array after OFFSET elements of a filler GL must not see. */
    static Object padded(Object a) {
        if (a == null)
            return null;
        int n = java.lang.reflect.Array.getLength(a);
        Object out = java.lang.reflect.Array.newInstance(a.getClass().getComponentType(), n + OFFSET);
        Object filler = array(out.getClass(), OFFSET, 99);
        System.arraycopy(filler, 0, out, 0, OFFSET);
        System.arraycopy(a, 0, out, OFFSET, n);
        return out;
    }

    /** An array's elements from OFFSET on. */
    static Object tail(Object a) {
        int n = java.lang.reflect.Array.getLength(a) - OFFSET;
        Object out = java.lang.reflect.Array.newInstance(a.getClass().getComponentType(), n);
        System.arraycopy(a, OFFSET, out, 0, n);
        return out;
    }

    static Object scalar(Class<?> t, int seed) {
        if (t == int.class) return 0x80000000 + seed;
        if (t == long.class) return 0x8000000000000000L + seed * 0x100000001L;
        if (t == short.class) return (short) -(seed % 30000 + 2);
        if (t == byte.class) return (byte) -(1 + seed % 100);
        if (t == boolean.class) return Boolean.TRUE;
        if (t == float.class) return Float.intBitsToFloat(0x3F800000 + seed * 977);
        if (t == double.class) return Double.longBitsToDouble(0x4000000000000000L + seed * 0x1000000001L);
        throw new IllegalArgumentException(t.toString());
    }

    /** The elements GL needs, -1 where the shape cannot say. */
    static long need(String kind) {
        return need(kind, COUNT);
    }

    static long need(String kind, int scalar) {
        String count = kind.substring(kind.lastIndexOf('.') + 1);
        if (count.matches("\\d+"))
            return Long.parseLong(count);
        if (count.matches("\\w+"))
            return count.equals("any") || count.equals("unknown") || count.equals("kept") ? -1 : scalar;
        if (count.matches("\\w+\\*\\d+"))
            return scalar * Long.parseLong(count.substring(count.indexOf('*') + 1));
        if (count.matches("\\w+/\\d+"))
            return scalar / Long.parseLong(count.substring(count.indexOf('/') + 1));
        return -1;
    }

    static Object array(Class<?> t, int n, int seed) {
        Class<?> e = t.getComponentType();
        Object a = java.lang.reflect.Array.newInstance(e, n);
        for (int i = 0; i < n; i++) {
            int v = 0x11 + seed * 13 + i * 29;
            if (e == byte.class) ((byte[]) a)[i] = (byte) v;
            else if (e == short.class) ((short[]) a)[i] = (short) (v * 257);
            else if (e == int.class) ((int[]) a)[i] = v * 16843009;
            else if (e == long.class) ((long[]) a)[i] = v * 0x0101010101010101L;
            else if (e == float.class) ((float[]) a)[i] = v * 1.25f;
            else if (e == double.class) ((double[]) a)[i] = v * 1.125;
            else if (e == boolean.class) ((boolean[]) a)[i] = (v & 1) == 1;
        }
        return a;
    }

    /** A direct buffer of n elements past a first one, positioned at element 1. */
    static Object buffer(Class<?> t, int n, int seed) {
        int width = t == Buffer.class ? 1 : width(t);
        ByteBuffer b = ByteBuffer.allocateDirect((n + 1) * width).order(ByteOrder.nativeOrder());
        for (int i = 0; i < b.capacity(); i++)
            b.put(i, (byte) (0x11 + seed * 13 + i * 29));
        Buffer view = view(t, b);
        view.position(1);
        return view;
    }

    static Object heap(Class<?> t) {
        ByteBuffer b = ByteBuffer.allocate(4096).order(ByteOrder.nativeOrder());
        return t == Buffer.class || t == ByteBuffer.class ? b : view(t, b);
    }

    /** A heap buffer of the same class, elements, position and limit. */
    static Buffer heapCopy(Buffer d) {
        ByteBuffer bytes = ByteBuffer.allocate(d.capacity() * elementWidth(d)).order(ByteOrder.nativeOrder());
        Buffer all = d.duplicate().clear();
        Buffer h = view(bufferClass(d), bytes);
        for (int i = 0; i < all.capacity(); i++) {
            if (d instanceof ByteBuffer) ((ByteBuffer) h).put(i, ((ByteBuffer) all).get(i));
            else if (d instanceof java.nio.ShortBuffer) ((java.nio.ShortBuffer) h).put(i, ((java.nio.ShortBuffer) all).get(i));
            else if (d instanceof java.nio.IntBuffer) ((java.nio.IntBuffer) h).put(i, ((java.nio.IntBuffer) all).get(i));
            else if (d instanceof java.nio.FloatBuffer) ((java.nio.FloatBuffer) h).put(i, ((java.nio.FloatBuffer) all).get(i));
            else if (d instanceof java.nio.LongBuffer) ((java.nio.LongBuffer) h).put(i, ((java.nio.LongBuffer) all).get(i));
            else if (d instanceof java.nio.DoubleBuffer) ((java.nio.DoubleBuffer) h).put(i, ((java.nio.DoubleBuffer) all).get(i));
        }
        return h.limit(d.limit()).position(d.position());
    }

    static Buffer readOnly(Buffer b) {
        if (b instanceof java.nio.ShortBuffer) return ((java.nio.ShortBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.IntBuffer) return ((java.nio.IntBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.FloatBuffer) return ((java.nio.FloatBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.LongBuffer) return ((java.nio.LongBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.DoubleBuffer) return ((java.nio.DoubleBuffer) b).asReadOnlyBuffer();
        return ((ByteBuffer) b).asReadOnlyBuffer();
    }

    static Buffer view(Class<?> t, ByteBuffer b) {
        if (t == java.nio.IntBuffer.class) return b.asIntBuffer();
        if (t == java.nio.FloatBuffer.class) return b.asFloatBuffer();
        if (t == java.nio.ShortBuffer.class) return b.asShortBuffer();
        if (t == java.nio.LongBuffer.class) return b.asLongBuffer();
        if (t == java.nio.DoubleBuffer.class) return b.asDoubleBuffer();
        return b;
    }

    // ---- helpers ------------------------------------------------------------------

    /**
     * The fake afresh for a call of the shape: with a buffer object bound to every binding an offset of the call
     * goes through, and none where it passes arrays and buffers (which GL would take as offsets then).
     */
    static void fresh(Shape s) throws ReflectiveOperationException {
        FakeGL.reset();
        FakeGL.touchPointers(!hasKind(s, "offset"));
        for (String p : s.params) {
            String kind = p.split(":")[1];
            if (kind.startsWith("offset.") || kind.startsWith("pointers."))
                FakeGL.setInteger(GL46.class.getField(kind.split("\\.")[1]).getInt(null), 7);
        }
    }

    /** The fake afresh, with a buffer object bound to every binding: a null array or buffer is offset 0 there. */
    static void freshAllBound(Shape s) {
        FakeGL.reset();
        FakeGL.touchPointers(!hasKind(s, "offset"));
        for (int pname : BINDINGS)
            FakeGL.setInteger(pname, 7);
    }

    static final int[] BINDINGS = {GL46.GL_ARRAY_BUFFER_BINDING, GL46.GL_ELEMENT_ARRAY_BUFFER_BINDING,
        GL46.GL_DRAW_INDIRECT_BUFFER_BINDING, GL46.GL_PIXEL_PACK_BUFFER_BINDING, GL46.GL_PIXEL_UNPACK_BUFFER_BINDING,
        GL46.GL_QUERY_BUFFER_BINDING};

    static String part(Shape s, int k, int i) {
        return s.params[k].split(":")[i];
    }

    static int index(Shape s, int k) {
        return Integer.parseInt(part(s, k, 2));
    }

    static boolean hasRawPointer(Shape s) {
        for (String p : s.params)
            if (p.split(":")[1].equals("raw"))
                return true;
        return false;
    }

    static boolean hasKind(Shape s, String kind) {
        for (String p : s.params)
            if (p.split(":")[1].startsWith(kind))
                return true;
        return false;
    }

    static String parameterName(Call c, int k) {
        return part(c.shape, k, 4);
    }

    static boolean untyped(Shape s, int k) {
        return part(s, k, 3).equals("1");
    }

    static Class<?> type(String name) throws ClassNotFoundException {
        switch (name) {
        case "int": return int.class;
        case "long": return long.class;
        case "short": return short.class;
        case "byte": return byte.class;
        case "boolean": return boolean.class;
        case "float": return float.class;
        case "double": return double.class;
        case "String": return String.class;
        case "String[]": return String[].class;
        default:
            if (name.endsWith("[]"))
                return java.lang.reflect.Array.newInstance(type(name.substring(0, name.length() - 2)), 0).getClass();
            return Class.forName(name);
        }
    }

    static String types(Shape s) {
        StringBuilder b = new StringBuilder("(");
        for (int k = 0; k < s.params.length; k++)
            b.append(k > 0 ? "," : "").append(simple(part(s, k, 0)));
        return b.append(")").toString();
    }

    static String signature(Method m) {
        StringBuilder b = new StringBuilder(m.getName()).append("(");
        Class<?>[] ts = m.getParameterTypes();
        for (int k = 0; k < ts.length; k++)
            b.append(k > 0 ? "," : "").append(ts[k].getSimpleName());
        return b.append(")").toString();
    }

    static String simple(String type) {
        return type.substring(type.lastIndexOf('.') + 1);
    }

    static int width(Class<?> t) {
        if (t == byte[].class || t == boolean[].class || t == ByteBuffer.class || t == Buffer.class) return 1;
        if (t == short[].class || t == java.nio.ShortBuffer.class) return 2;
        if (t == int[].class || t == float[].class || t == java.nio.IntBuffer.class || t == java.nio.FloatBuffer.class) return 4;
        return 8;
    }

    static int elementWidth(Object a) {
        return width(a.getClass().isArray() ? a.getClass() : bufferClass(a));
    }

    static Class<?> bufferClass(Object b) {
        for (Class<?> c : new Class<?>[] {java.nio.IntBuffer.class, java.nio.FloatBuffer.class, java.nio.ShortBuffer.class,
                java.nio.LongBuffer.class, java.nio.DoubleBuffer.class, ByteBuffer.class})
            if (c.isInstance(b))
                return c;
        return Buffer.class;
    }

    static boolean isBoolean(Object a) {
        return a instanceof boolean[];
    }

    static long scalarBits(Object v, int width) {
        long raw;
        if (v instanceof Float) raw = Float.floatToRawIntBits((Float) v);
        else if (v instanceof Double) raw = Double.doubleToRawLongBits((Double) v);
        else if (v instanceof Boolean) raw = ((Boolean) v) ? 1 : 0;
        else raw = ((Number) v).longValue();
        return width == 8 ? raw : raw & ((1L << (8 * width)) - 1);
    }

    /** An argument's bytes from where GL reads: an array's from 0, a buffer's from its position. */
    static byte[] bytesOf(Object a) {
        if (a instanceof byte[]) return ((byte[]) a).clone();
        if (a instanceof Buffer) {
            Buffer b = (Buffer) a;
            int width = elementWidth(a);
            ByteBuffer out = ByteBuffer.allocate(b.remaining() * width).order(ByteOrder.nativeOrder());
            for (int i = b.position(); i < b.limit(); i++) {
                if (a instanceof ByteBuffer) out.put(((ByteBuffer) a).get(i));
                else if (a instanceof java.nio.ShortBuffer) out.putShort(((java.nio.ShortBuffer) a).get(i));
                else if (a instanceof java.nio.IntBuffer) out.putInt(((java.nio.IntBuffer) a).get(i));
                else if (a instanceof java.nio.FloatBuffer) out.putFloat(((java.nio.FloatBuffer) a).get(i));
                else if (a instanceof java.nio.LongBuffer) out.putLong(((java.nio.LongBuffer) a).get(i));
                else if (a instanceof java.nio.DoubleBuffer) out.putDouble(((java.nio.DoubleBuffer) a).get(i));
            }
            return out.array();
        }
        int n = java.lang.reflect.Array.getLength(a);
        ByteBuffer out = ByteBuffer.allocate(n * 8).order(ByteOrder.nativeOrder());
        for (int i = 0; i < n; i++) {
            Object e = java.lang.reflect.Array.get(a, i);
            if (e instanceof Boolean) out.put((byte) (((Boolean) e) ? 1 : 0));
            else if (e instanceof Short) out.putShort((Short) e);
            else if (e instanceof Integer) out.putInt((Integer) e);
            else if (e instanceof Long) out.putLong((Long) e);
            else if (e instanceof Float) out.putFloat((Float) e);
            else if (e instanceof Double) out.putDouble((Double) e);
        }
        byte[] r = new byte[out.position()];
        System.arraycopy(out.array(), 0, r, 0, r.length);
        return r;
    }

    static Object snapshot(Object a) {
        if (a == null || a instanceof String || a instanceof Number || a instanceof Boolean)
            return a;
        if (a instanceof String[]) return ((String[]) a).clone();
        return bytesOf(a);
    }

    static byte[] prefix(byte[] b) {
        byte[] out = new byte[SNAPSHOT];
        System.arraycopy(b, 0, out, 0, Math.min(b.length, SNAPSHOT));
        return out;
    }

    static int lastCallOf(String name) {
        for (int i = FakeGL.callCount() - 1; i >= 0; i--)
            if (name.equals(FakeGL.callName(i)))
                return i;
        return -1;
    }
}
