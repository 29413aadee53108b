package tavoro;

import java.lang.foreign.MemorySegment;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.DoubleBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;

/**
 * The memory of a direct buffer as the GL46 natives and entry points take
 * it: an address and a count of remaining elements, read here. On Java 22
 * and later the address comes from the buffer's memory segment, so nothing
 * reaches into the buffer's fields. A buffer GL writes into is also asked
 * whether it is read-only: its address would let GL write all the same.
 */
final class DirectBuffers {
    /** The count passed for a null buffer. */
    static final int NULL = -1;
    /** The count passed for a buffer that is not direct (the native refuses it). */
    static final int NOT_DIRECT = -2;
    /** The count passed for a read-only buffer GL would write into (the native refuses it). */
    static final int READ_ONLY = -3;

    private DirectBuffers() {
    }

    /** Whether the address is read in Java (else by a native): always here. */
    static boolean fieldRead() {
        return true;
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
        return MemorySegment.ofBuffer(b).address() - (long) width(b) * b.position();
    }

    // GetDirectBufferAddress (the Java 17 class's way where its field cannot be read).
    static native long address0(Buffer b);
}
