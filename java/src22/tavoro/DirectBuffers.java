package tavoro;

import java.lang.foreign.MemorySegment;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.IntBuffer;
import java.nio.FloatBuffer;
import java.nio.LongBuffer;

/**
 * The memory of a direct buffer as the GL46 natives and entry points take it: an address and a
 * count of remaining elements, read here so that a native needs no JNI call
 * to reach the buffer. On Java 22 and later the address comes from the
 * buffer's memory segment, so nothing reaches into the buffer's fields. A buffer GL writes into is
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

    // No Unsafe here: on Java 22 and later addresses come from memory
    // segments, and arrays are copied through buffer views.
    static final long BYTE_BASE = 0, SHORT_BASE = 0, INT_BASE = 0, FLOAT_BASE = 0, LONG_BASE = 0, DOUBLE_BASE = 0;

    /**
     * Copies `bytes` between a primitive array (at `arrayAt` bytes from its
     * object start) and native memory: never here (false, copying nothing),
     * so the caller copies through a buffer view.
     */
    static boolean copy(Object from, long fromAt, Object to, long toAt, long bytes) {
        return false;
    }

    private DirectBuffers() {
    }

    /** Whether the address is read in Java (else by a native): always here. */
    static boolean fieldRead() {
        return true;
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
        return MemorySegment.ofBuffer(b).address() - (long) width(b) * b.position();
    }

    // GetDirectBufferAddress, where the field cannot be read.
    static native long address0(Buffer b);
}
