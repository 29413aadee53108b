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
    /** The count passed for a buffer that is not direct (the native refuses it). */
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
