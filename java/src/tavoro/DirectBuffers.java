package tavoro;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Field;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.IntBuffer;
import java.nio.FloatBuffer;
import java.nio.LongBuffer;

/**
 * The memory of a direct buffer as the GL46 natives take it: an address and a
 * count of remaining elements, read here so that a native needs no JNI call
 * to reach the buffer. The address comes from the buffer's own field; where
 * that cannot be read, from one native call. A buffer GL writes into is
 * also asked whether it is read-only: its address would let GL write all
 * the same.
 */
final class DirectBuffers {
    /** The count passed for a null buffer. */
    static final int NULL = -1;
    /** The count passed for a buffer that is not direct (the native refuses it; GL46 copies heap buffers instead). */
    static final int NOT_DIRECT = -2;
    /** The count passed for a read-only buffer GL would write into (the native refuses it). */
    static final int READ_ONLY = -3;

    // Unsafe.getLong(Object, long) bound to the Unsafe instance, and the offset
    // of Buffer.address; null when either is not available.
    private static final MethodHandle GET_LONG;
    private static final long ADDRESS;
    // Unsafe.copyMemory(Object, long, Object, long, long) bound likewise, and
    // the offset of element 0 of each primitive array class (byte, short,
    // int, float, long, double); null and zeros without Unsafe.
    private static final MethodHandle COPY;
    static final long BYTE_BASE, SHORT_BASE, INT_BASE, FLOAT_BASE, LONG_BASE, DOUBLE_BASE;

    static {
        MethodHandle get = null, copy = null;
        long offset = 0;
        long[] bases = new long[6];
        try {
            Class<?> k = Class.forName("sun.misc.Unsafe");
            Field f = k.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            Object unsafe = f.get(null);
            offset = (Long) k.getMethod("objectFieldOffset", Field.class)
                .invoke(unsafe, Buffer.class.getDeclaredField("address"));
            get = MethodHandles.lookup().findVirtual(k, "getLong", MethodType.methodType(long.class, Object.class,
                long.class)).bindTo(unsafe);
            Class<?>[] arrays = {byte[].class, short[].class, int[].class, float[].class, long[].class, double[].class};
            for (int i = 0; i < arrays.length; i++)
                bases[i] = (Integer) k.getMethod("arrayBaseOffset", Class.class).invoke(unsafe, arrays[i]);
            copy = MethodHandles.lookup().findVirtual(k, "copyMemory", MethodType.methodType(void.class, Object.class,
                long.class, Object.class, long.class, long.class)).bindTo(unsafe);
        } catch (ReflectiveOperationException | RuntimeException e) {
            get = null;
            copy = null;
        }
        GET_LONG = get;
        ADDRESS = offset;
        COPY = copy;
        BYTE_BASE = bases[0];
        SHORT_BASE = bases[1];
        INT_BASE = bases[2];
        FLOAT_BASE = bases[3];
        LONG_BASE = bases[4];
        DOUBLE_BASE = bases[5];
    }

    /**
     * Copies `bytes` between a primitive array (at `arrayAt` bytes from its
     * object start) and native memory; false, copying nothing, where Unsafe
     * is not available (the caller copies through a buffer view then).
     */
    static boolean copy(Object from, long fromAt, Object to, long toAt, long bytes) {
        if (COPY == null)
            return false;
        try {
            COPY.invokeExact(from, fromAt, to, toAt, bytes);
        } catch (Throwable e) {
            throw new IllegalStateException(e);
        }
        return true;
    }

    private DirectBuffers() {
    }

    /** Whether the address is read from the buffer's field (else by a native). */
    static boolean fieldRead() {
        return GET_LONG != null;
    }

    /**
     * Array bytes up to which GL46's array forms copy the array through
     * {@link Scratch} (a region copy and no pin); longer arrays are pinned.
     */
    static final int COPY_LIMIT = 1024;

    /**
     * The elements of an array from `offset` on, or {@link #NULL} for a null
     * array (whatever the offset).
     *
     * @throws ArrayIndexOutOfBoundsException when the offset is negative or past the array's end
     */
    static int from(String function, String argument, int length, int offset) {
        if (length < 0)
            return NULL;
        if (offset < 0 || offset > length)
            throw new ArrayIndexOutOfBoundsException(function + ": " + argument + "_offset " + offset + " is outside "
                + argument + " (" + length + " elements)");
        return length - offset;
    }

    /** Whether a buffer has no address: a heap buffer (null has none, but is no heap buffer). */
    static boolean heap(Buffer b) {
        return b != null && !b.isDirect();
    }

    /**
     * The count a native takes for a buffer of any kind: its remaining
     * elements, {@link #NULL}, or {@link #READ_ONLY} for a read-only buffer
     * GL `writes`.
     */
    static int remaining(Buffer b, boolean writes) {
        if (b == null)
            return NULL;
        return writes && b.isReadOnly() ? READ_ONLY : b.remaining();
    }

    /**
     * The address GL works on for a buffer: a direct buffer's own memory at
     * its position, a copy in {@code s} of a heap buffer's remaining
     * elements (`width` bytes each); 0 where `remaining` is not a count.
     */
    static long address(Scratch s, Buffer b, int remaining, int width) {
        if (remaining < 0)
            return 0;
        return b.isDirect() ? base(b) + (long) width * b.position() : s.put(b, width);
    }

    /** After the call: what GL wrote into a heap buffer's copy, back into it. */
    static void written(Scratch s, Buffer b, int remaining, long address) {
        if (remaining >= 0 && !b.isDirect())
            s.get(b, address);
    }

    /**
     * A heap buffer's elements as an array: its own array where it has an
     * accessible one, else a copy of its remaining elements; from
     * {@link #elementsFrom(Buffer)} on. Null for a buffer of no GL type.
     */
    static Object elements(Buffer b) {
        if (b.hasArray())
            return b.array();
        Buffer d = b.duplicate();
        if (d instanceof ByteBuffer) {
            byte[] a = new byte[d.remaining()];
            ((ByteBuffer) d).get(a);
            return a;
        }
        if (d instanceof java.nio.ShortBuffer) {
            short[] a = new short[d.remaining()];
            ((java.nio.ShortBuffer) d).get(a);
            return a;
        }
        if (d instanceof IntBuffer) {
            int[] a = new int[d.remaining()];
            ((IntBuffer) d).get(a);
            return a;
        }
        if (d instanceof FloatBuffer) {
            float[] a = new float[d.remaining()];
            ((FloatBuffer) d).get(a);
            return a;
        }
        if (d instanceof LongBuffer) {
            long[] a = new long[d.remaining()];
            ((LongBuffer) d).get(a);
            return a;
        }
        if (d instanceof DoubleBuffer) {
            double[] a = new double[d.remaining()];
            ((DoubleBuffer) d).get(a);
            return a;
        }
        return null;
    }

    /**
     * A direct copy of a heap buffer's remaining elements, of its element type
     * and the platform's byte order: what GL keeps in place of a heap buffer
     * whose address it would keep (a heap buffer's memory moves).
     */
    static Buffer directCopy(Buffer b) {
        Buffer d = b.duplicate();
        ByteBuffer bytes = ByteBuffer.allocateDirect(Math.max(d.remaining() * width(d), 1)).order(ByteOrder.nativeOrder());
        if (d instanceof ByteBuffer)
            return bytes.put((ByteBuffer) d).flip();
        if (d instanceof java.nio.ShortBuffer)
            return bytes.asShortBuffer().put((java.nio.ShortBuffer) d).flip();
        if (d instanceof IntBuffer)
            return bytes.asIntBuffer().put((IntBuffer) d).flip();
        if (d instanceof FloatBuffer)
            return bytes.asFloatBuffer().put((FloatBuffer) d).flip();
        if (d instanceof LongBuffer)
            return bytes.asLongBuffer().put((LongBuffer) d).flip();
        if (d instanceof DoubleBuffer)
            return bytes.asDoubleBuffer().put((DoubleBuffer) d).flip();
        return bytes.asCharBuffer().put((java.nio.CharBuffer) d).flip();
    }

    /** The element of {@link #elements(Buffer)} that is the buffer's position. */
    static int elementsFrom(Buffer b) {
        return b.hasArray() ? b.arrayOffset() + b.position() : 0;
    }

    /** The element width of a buffer's class in bytes; 1 for null. */
    static int width(Buffer b) {
        if (b instanceof ByteBuffer || b == null)
            return 1;
        if (b instanceof IntBuffer || b instanceof FloatBuffer)
            return 4;
        if (b instanceof LongBuffer || b instanceof DoubleBuffer)
            return 8;
        return 2;
    }

    /** The address of a direct buffer's element 0. */
    static long base(Buffer b) {
        if (GET_LONG == null)
            return address0(b);
        try {
            return (long) GET_LONG.invokeExact((Object) b, ADDRESS);
        } catch (Throwable e) {
            throw new IllegalStateException(e);
        }
    }

    // GetDirectBufferAddress, where the field cannot be read.
    static native long address0(Buffer b);
}
