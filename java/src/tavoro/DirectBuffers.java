package tavoro;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Field;
import java.nio.Buffer;
import java.nio.ByteBuffer;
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

    static {
        MethodHandle get = null;
        long offset = 0;
        try {
            Class<?> k = Class.forName("sun.misc.Unsafe");
            Field f = k.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            Object unsafe = f.get(null);
            offset = (Long) k.getMethod("objectFieldOffset", Field.class)
                .invoke(unsafe, Buffer.class.getDeclaredField("address"));
            get = MethodHandles.lookup().findVirtual(k, "getLong", MethodType.methodType(long.class, Object.class,
                long.class)).bindTo(unsafe);
        } catch (ReflectiveOperationException | RuntimeException e) {
            get = null;
        }
        GET_LONG = get;
        ADDRESS = offset;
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
