package tavoro.fuzz;

import java.lang.reflect.Array;
import java.lang.reflect.Proxy;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

/**
 * The grammar of arguments: each argument is first drawn as a text (the
 * descriptor the log keeps, so that a logged call replays exactly), then made
 * into a value. Arrays and direct buffers come with guard regions around what
 * the native is handed; {@link #guardsHold} reads them after the call.
 */
final class Args {
    /** Written into every guard element; GL writing there is a fault. */
    static final byte GUARD = (byte) 0xA5;
    private static final int GUARD_BYTES = 64;
    private static final int GUARD_ELEMENTS = 16;

    private static final int[] EDGE_INTS = {0, 1, -1, 2, 3, 4, 7, 8, 16, 255, 256, 65535, 65536,
        Integer.MAX_VALUE, Integer.MIN_VALUE, Integer.MAX_VALUE - 1, Integer.MIN_VALUE + 1, 0x7FFF, -0x8000,
        1 << 30, -2, 31, 32, 33, 64};
    private static final long[] EDGE_LONGS = {0, 1, -1, 4, 16, 256, Long.MAX_VALUE, Long.MIN_VALUE,
        Integer.MAX_VALUE, 0xFFFFFFFFL, 1L << 32, -4096, 0x1000};
    private static final double[] EDGE_DOUBLES = {0, 1, -1, 0.5, 1e-30, 1e30, Double.NaN,
        Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.MAX_VALUE, Double.MIN_VALUE, -0.0, 1e300};
    private static final int[] LENGTHS = {0, 1, 2, 3, 4, 5, 8, 9, 16, 17, 64, 256, 1024};
    private static final String[] STRINGS = {"", "x", "main", "GL_EXTENSIONS", "#version 330\nvoid main(){}\n",
        "\u00e9\u4e2d\u0000z", "a b c", "colour", "gl_Position", "/foo/bar.glsl",
        "cb", "()V", "(I)V", "([D)V", "([DI)V", "([D[D[F[F)V", "(Ljava/lang/Object;)V", "missing"};

    private final Random random;
    /** Values seen in results (object names, GLU handles), reused as arguments. */
    private final List<Long> seen = new ArrayList<>();
    private final int[] enums;
    /** Whether the call being drawn takes only counts (object names made or deleted). */
    private boolean counts;

    Args(Random random, int[] enums) {
        this.random = random;
        this.enums = enums;
    }

    /** Notes a call's result as a value later calls may pass back. */
    void noteResult(Object result) {
        long v;
        if (result instanceof Integer)
            v = (Integer) result;
        else if (result instanceof Long)
            v = (Long) result;
        else
            return;
        if (v == 0 || v == -1)
            return;
        if (seen.size() < 256)
            seen.add(v);
        else
            seen.set(random.nextInt(seen.size()), v);
    }

    // ---- drawing descriptors ----

    /**
     * A descriptor for a parameter of this type; a bounded one draws its
     * integers small (enums aside).
     */
    String draw(Class<?> type, boolean bounded, boolean counts) {
        this.counts = counts;
        if (type == int.class)
            return "I" + (bounded ? drawSmallInt() : drawInt());
        if (type == long.class)
            return "J" + drawLong();
        if (type == short.class)
            return "S" + (short) drawInt();
        if (type == byte.class)
            return "B" + (byte) drawInt();
        if (type == char.class)
            return "C" + (int) (char) drawInt();
        if (type == boolean.class)
            return random.nextBoolean() ? "Z1" : "Z0";
        if (type == float.class)
            return "F" + Float.floatToRawIntBits((float) drawDouble());
        if (type == double.class)
            return "D" + Double.doubleToRawLongBits(drawDouble());
        if (random.nextInt(12) == 0)
            return "null";
        // Texts as Strings, where the method takes any CharSequence too.
        if (type == String.class || type == CharSequence.class)
            return "s" + drawStringIndex();
        if (type == String[].class || type == CharSequence[].class) {
            int n = pick(new int[] {0, 1, 2, 3, 5});
            StringBuilder b = new StringBuilder("t").append(n);
            for (int i = 0; i < n; i++)
                b.append(',').append(random.nextInt(8) == 0 ? -1 : drawStringIndex());
            return b.toString();
        }
        if (type.isArray() && type.getComponentType().isArray()) {
            int n = pick(new int[] {0, 1, 2, 3, 4});
            StringBuilder b = new StringBuilder("aa").append(n);
            for (int i = 0; i < n; i++)
                b.append(',').append(random.nextInt(8) == 0 ? -1 : drawLength());
            return b.toString();
        }
        if (type.isArray())
            return "a" + drawLength() + ":" + (bounded ? drawSmallFill() : drawFill());
        if (Buffer.class.isAssignableFrom(type)) {
            int cap = drawLength();
            int pos = random.nextInt(4) == 0 ? random.nextInt(cap + 1) : 0;
            int lim = random.nextInt(4) == 0 ? pos + random.nextInt(cap - pos + 1) : cap;
            String kind = type == Buffer.class ? "BSIFDJ".charAt(random.nextInt(6)) + "" : "";
            return "b" + kind + cap + ":" + pos + ":" + lim + ":" + (bounded ? drawSmallFill() : drawFill())
                + (random.nextInt(16) == 0 ? ":r" : "");
        }
        if (type.isInterface())
            return random.nextInt(3) == 0 ? "L1" : "L0";  // a listener; L1 throws
        if (type == Object.class)
            return random.nextInt(3) == 0 ? "O1" : "O0";
        return "null";
    }

    private int drawInt() {
        switch (random.nextInt(10)) {
            case 0: case 1: case 2: return enums[random.nextInt(enums.length)];
            case 3: case 4: return pick(EDGE_INTS);
            case 5: return seen.isEmpty() ? 1 : (int) (long) seen.get(random.nextInt(seen.size()));
            case 6: return random.nextInt();
            default: return random.nextInt(17);
        }
    }

    /**
     * An int right after an array (an array's offset in GL46): a bounded one
     * a multiple of 4 elements, so that the small counts a bounded fill puts
     * at every fourth byte stay where GL reads its counts.
     */
    String drawAfterArray(boolean bounded, boolean counts) {
        this.counts = counts;
        return "I" + (bounded ? 4 * drawSmallInt() : drawInt());
    }

    private int drawSmallInt() {
        switch (random.nextInt(12)) {
            case 0: case 1: return enums[random.nextInt(enums.length)] & (counts ? 63 : -1);
            case 3: return Integer.MIN_VALUE;
            case 4: return -2;
            default: return random.nextInt(66) - 1;
        }
    }

    private long drawLong() {
        switch (random.nextInt(8)) {
            case 0: case 1: return EDGE_LONGS[random.nextInt(EDGE_LONGS.length)];
            case 2: case 3: return seen.isEmpty() ? 1 : seen.get(random.nextInt(seen.size()));
            case 4: return random.nextLong();
            default: return random.nextInt(65);
        }
    }

    private double drawDouble() {
        return random.nextInt(3) == 0 ? EDGE_DOUBLES[random.nextInt(EDGE_DOUBLES.length)] : random.nextInt(9) - 4;
    }

    private int drawLength() {
        return random.nextInt(6) == 0 ? random.nextInt(5000) : pick(LENGTHS);
    }

    private String drawFill() {
        return "" + "zsrf".charAt(random.nextInt(4)) + random.nextInt(1000);
    }

    /** Contents that keep the counts an array gives GL (indirect draws, list names) small. */
    private String drawSmallFill() {
        return "" + "zs".charAt(random.nextInt(2)) + random.nextInt(1000);
    }

    private int drawStringIndex() {
        return random.nextInt(STRINGS.length + 2);
    }

    private int pick(int[] values) {
        return values[random.nextInt(values.length)];
    }

    // ---- making values ----

    /** What a descriptor made: the value handed over and how to check its guards. */
    static final class Made {
        final Object value;
        /** The array or buffer the guards live in, null when there are none. */
        final Object backing;
        final int from, to;  // the guarded range [from, to) is what GL may touch

        Made(Object value, Object backing, int from, int to) {
            this.value = value;
            this.backing = backing;
            this.from = from;
            this.to = to;
        }
    }

    /** Makes the value of a descriptor for a parameter of this type. */
    static Made make(String d, Class<?> type) {
        char k = d.charAt(0);
        String r = d.substring(1);
        switch (k) {
            case 'I': return plain(Integer.parseInt(r));
            case 'J': return plain(Long.parseLong(r));
            case 'S': return plain(Short.parseShort(r));
            case 'B': return plain(Byte.parseByte(r));
            case 'C': return plain((char) Integer.parseInt(r));
            case 'Z': return plain(r.equals("1"));
            case 'F': return plain(Float.intBitsToFloat(Integer.parseInt(r)));
            case 'D': return plain(Double.longBitsToDouble(Long.parseLong(r)));
            case 'n': return plain(null);
            case 's': return plain(string(Integer.parseInt(r)));
            case 't': {
                String[] p = r.split(",");
                String[] s = new String[Integer.parseInt(p[0])];
                for (int i = 0; i < s.length; i++) {
                    int j = Integer.parseInt(p[i + 1]);
                    s[i] = j < 0 ? null : string(j);
                }
                return plain(s);
            }
            case 'a':
                if (r.startsWith("a"))
                    return arrayOfArrays(r.substring(1), type);
                return array(r, type.getComponentType());
            case 'b': return buffer(r, type);
            case 'L': return plain(listener(type, r.equals("1")));
            case 'O': return plain(new Target(r.equals("1")));
            default: throw new IllegalArgumentException("descriptor " + d);
        }
    }

    private static Made plain(Object v) {
        return new Made(v, null, 0, 0);
    }

    private static String string(int i) {
        if (i < STRINGS.length)
            return STRINGS[i];
        StringBuilder b = new StringBuilder();
        for (int j = 0; j < (i == STRINGS.length ? 5000 : 70000); j++)
            b.append((char) ('a' + j % 26));
        return b.toString();
    }

    /**
     * An array of the length with arrays of guards allocated just before and
     * after it: without -Xcheck:jni the VM hands GL the array in place, and a
     * write past it lands in the guard that follows on the heap.
     */
    private static Made array(String r, Class<?> component) {
        String[] p = r.split(":");
        int n = Integer.parseInt(p[0]);
        Object before = guardArray(component);
        Object a = Array.newInstance(component, n);
        Object after = guardArray(component);
        fill(a, p[1]);
        return new Made(a, new Object[] {before, after}, 0, 0);
    }

    private static Made arrayOfArrays(String r, Class<?> type) {
        String[] p = r.split(",");
        Object outer = Array.newInstance(type.getComponentType(), Integer.parseInt(p[0]));
        for (int i = 0; i < Array.getLength(outer); i++) {
            int n = Integer.parseInt(p[i + 1]);
            if (n >= 0) {
                Object inner = Array.newInstance(type.getComponentType().getComponentType(), n);
                fill(inner, "r" + i);
                Array.set(outer, i, inner);
            }
        }
        return plain(outer);
    }

    private static Object guardArray(Class<?> component) {
        Object g = Array.newInstance(component, GUARD_ELEMENTS);
        for (int i = 0; i < GUARD_ELEMENTS; i++)
            setGuard(g, i);
        return g;
    }

    private static void setGuard(Object a, int i) {
        Class<?> c = a.getClass().getComponentType();
        if (c == boolean.class)
            Array.setBoolean(a, i, true);
        else if (c == float.class)
            Array.setFloat(a, i, Float.intBitsToFloat(0xA5A5A5A5));
        else if (c == double.class)
            Array.setDouble(a, i, Double.longBitsToDouble(0xA5A5A5A5A5A5A5A5L));
        else if (c == char.class)
            Array.setChar(a, i, (char) 0xA5A5);
        else if (c == byte.class)
            Array.setByte(a, i, GUARD);
        else if (c == short.class)
            Array.setShort(a, i, (short) 0xA5A5);
        else if (c == int.class)
            Array.setInt(a, i, 0xA5A5A5A5);
        else
            Array.setLong(a, i, 0xA5A5A5A5A5A5A5A5L);
    }

    private static boolean isGuard(Object a, int i) {
        Class<?> c = a.getClass().getComponentType();
        if (c == boolean.class)
            return Array.getBoolean(a, i);
        if (c == float.class)
            return Float.floatToRawIntBits(Array.getFloat(a, i)) == 0xA5A5A5A5;
        if (c == double.class)
            return Double.doubleToRawLongBits(Array.getDouble(a, i)) == 0xA5A5A5A5A5A5A5A5L;
        if (c == char.class)
            return Array.getChar(a, i) == (char) 0xA5A5;
        if (c == byte.class)
            return Array.getByte(a, i) == GUARD;
        if (c == short.class)
            return Array.getShort(a, i) == (short) 0xA5A5;
        if (c == int.class)
            return Array.getInt(a, i) == 0xA5A5A5A5;
        return Array.getLong(a, i) == 0xA5A5A5A5A5A5A5A5L;
    }

    private static void fill(Object a, String fill) {
        Random r = new Random(Integer.parseInt(fill.substring(1)));
        int n = Array.getLength(a);
        Class<?> c = a.getClass().getComponentType();
        for (int i = 0; i < n; i++) {
            long v;
            switch (fill.charAt(0)) {
                case 'z': v = 0; break;
                // Small values stay small when GL reads the bytes as ints.
                case 's': v = i % (4 / Math.min(4, width(c))) == 0 ? r.nextInt(4) : 0; break;
                case 'f': v = -1; break;
                default: v = r.nextLong();
            }
            if (c == boolean.class)
                Array.setBoolean(a, i, (v & 1) != 0);
            else if (c == float.class)  // small ones as bits: GL may read them as ints
                Array.setFloat(a, i, fill.charAt(0) == 'r' ? (float) (v % 8)
                    : fill.charAt(0) == 's' ? Float.intBitsToFloat((int) v) : v);
            else if (c == double.class)
                Array.setDouble(a, i, fill.charAt(0) == 'r' ? (double) (v % 8)
                    : fill.charAt(0) == 's' ? Double.longBitsToDouble(v) : v);
            else if (c == char.class)
                Array.setChar(a, i, (char) v);
            else if (c == byte.class)
                Array.setByte(a, i, (byte) v);
            else if (c == short.class)
                Array.setShort(a, i, (short) v);
            else if (c == int.class)
                Array.setInt(a, i, (int) v);
            else
                Array.setLong(a, i, v);
        }
    }

    /**
     * A direct buffer: a slice of a larger one whose outside is guard bytes,
     * with the position and limit of the descriptor. GL may touch position to
     * limit only; every other byte of the larger buffer is checked.
     */
    private static Made buffer(String r, Class<?> type) {
        char kind = Character.isDigit(r.charAt(0)) ? elementKind(type) : r.charAt(0);
        if (!Character.isDigit(r.charAt(0)))
            r = r.substring(1);
        String[] p = r.split(":");
        int cap = Integer.parseInt(p[0]), pos = Integer.parseInt(p[1]), lim = Integer.parseInt(p[2]);
        int size = width(kind);
        ByteBuffer whole = ByteBuffer.allocateDirect(cap * size + 2 * GUARD_BYTES).order(ByteOrder.nativeOrder());
        for (int i = 0; i < whole.capacity(); i++)
            whole.put(i, GUARD);
        whole.position(GUARD_BYTES).limit(GUARD_BYTES + cap * size);
        ByteBuffer bytes = whole.slice().order(ByteOrder.nativeOrder());
        whole.clear();
        Random fill = new Random(Integer.parseInt(p[3].substring(1)));
        for (int i = pos * size; i < lim * size; i++)
            bytes.put(i, p[3].charAt(0) == 'z' ? 0 : p[3].charAt(0) == 'f' ? (byte) -1
                : p[3].charAt(0) == 's' ? (byte) ((i - pos * size) % 4 == 0 ? fill.nextInt(4) : 0) : (byte) fill.nextInt());
        Buffer b;
        switch (kind) {
            case 'S': b = bytes.asShortBuffer(); break;
            case 'I': b = bytes.asIntBuffer(); break;
            case 'F': b = bytes.asFloatBuffer(); break;
            case 'D': b = bytes.asDoubleBuffer(); break;
            case 'J': b = bytes.asLongBuffer(); break;
            default: b = bytes;
        }
        if (p.length > 4)
            b = readOnly(b);
        b.limit(lim).position(pos);
        return new Made(b, whole, GUARD_BYTES + pos * size, GUARD_BYTES + lim * size);
    }

    private static Buffer readOnly(Buffer b) {
        if (b instanceof ByteBuffer)
            return ((ByteBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.IntBuffer)
            return ((java.nio.IntBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.FloatBuffer)
            return ((java.nio.FloatBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.ShortBuffer)
            return ((java.nio.ShortBuffer) b).asReadOnlyBuffer();
        if (b instanceof java.nio.DoubleBuffer)
            return ((java.nio.DoubleBuffer) b).asReadOnlyBuffer();
        return ((java.nio.LongBuffer) b).asReadOnlyBuffer();
    }

    private static char elementKind(Class<?> type) {
        String n = type.getSimpleName();
        return n.startsWith("Short") ? 'S' : n.startsWith("Int") ? 'I' : n.startsWith("Float") ? 'F'
            : n.startsWith("Double") ? 'D' : n.startsWith("Long") ? 'J' : 'B';
    }

    private static int width(Class<?> c) {
        return c == byte.class || c == boolean.class ? 1 : c == short.class || c == char.class ? 2
            : c == int.class || c == float.class ? 4 : 8;
    }

    private static int width(char kind) {
        return kind == 'S' ? 2 : kind == 'I' || kind == 'F' ? 4 : kind == 'D' || kind == 'J' ? 8 : 1;
    }

    /**
     * Where the guards of a made value no longer hold, or null when they do
     * (or it has none).
     */
    static String guardsHold(Made m) {
        if (m.backing instanceof ByteBuffer) {
            ByteBuffer whole = (ByteBuffer) m.backing;
            for (int i = 0; i < whole.capacity(); i++)
                if ((i < m.from || i >= m.to) && whole.get(i) != GUARD)
                    return "buffer byte " + (i - GUARD_BYTES) + " outside position " + (m.from - GUARD_BYTES)
                        + " to limit " + (m.to - GUARD_BYTES) + " written";
            return null;
        }
        if (m.backing instanceof Object[]) {
            Object[] g = (Object[]) m.backing;
            for (int side = 0; side < 2; side++)
                for (int i = 0; i < GUARD_ELEMENTS; i++)
                    if (!isGuard(g[side], i))
                        return "the array " + (side == 0 ? "before" : "after") + " the argument written at " + i;
        }
        return null;
    }

    /** A listener of the interface; one that throws does so on every call. */
    private static Object listener(Class<?> type, boolean throwing) {
        return Proxy.newProxyInstance(Args.class.getClassLoader(), new Class<?>[] {type}, (proxy, method, args) -> {
            if (method.getDeclaringClass() == Object.class) {
                if (method.getName().equals("hashCode"))
                    return System.identityHashCode(proxy);
                if (method.getName().equals("equals"))
                    return proxy == args[0];
                return "listener";
            }
            if (throwing)
                throw new ListenerThrew();
            return null;
        });
    }

    /** Thrown by the listeners and callback targets that throw. */
    static final class ListenerThrew extends RuntimeException {
        private static final long serialVersionUID = 1L;

        ListenerThrew() {
            super("listener threw", null, false, false);
        }
    }
}
