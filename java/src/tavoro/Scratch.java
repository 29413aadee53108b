package tavoro;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import java.nio.ShortBuffer;
import java.util.ArrayList;

/**
 * Native memory of one thread that GL46's array forms copy small arrays
 * through (a region copy costs less than pinning the array) and heap buffers
 * through (they have no address), so that GL46 calls the same native with
 * an address as for a direct buffer. Memory is taken as a stack: a call
 * takes what it needs after {@link #mark()} and gives it back with
 * {@link #release(long)} in a {@code finally}, so that a call made while GL
 * works on the memory (a debug listener's, on the same thread) takes memory
 * above it and clobbers nothing. What does not fit in the thread's block goes
 * to blocks of its own, held until the call that took them releases them.
 */
final class Scratch {
    /** The bytes of each thread's block. */
    static final int SIZE = 8192;

    private static final ThreadLocal<Scratch> OF_THREAD = ThreadLocal.withInitial(() -> new Scratch(Thread.currentThread()));
    // The scratch memory last asked for, of whichever thread: its owner
    // (final, so safely seen by any thread) tells whether it is the caller's,
    // which spares a thread-local lookup on each call of one thread.
    private static Scratch last = new Scratch(null);

    private final Thread owner;

    private final ByteBuffer bytes = ByteBuffer.allocateDirect(SIZE).order(ByteOrder.nativeOrder());
    private final long base = DirectBuffers.base(bytes);
    private final ArrayList<ByteBuffer> spills = new ArrayList<>();
    private final ArrayList<Long> spillBases = new ArrayList<>();
    private int top;
    private int spilled;

    private Scratch(Thread owner) {
        this.owner = owner;
    }

    /** The calling thread's scratch memory. */
    static Scratch get() {
        Scratch s = last;
        if (s.owner == Thread.currentThread())
            return s;
        s = OF_THREAD.get();
        last = s;
        return s;
    }

    /** What is taken now, for {@link #release(long)}. */
    long mark() {
        return (long) spilled << 32 | top;
    }

    /** Gives back everything taken since the mark. */
    void release(long mark) {
        top = (int) mark;
        if ((int) (mark >>> 32) != spilled)
            unspill((int) (mark >>> 32));
    }

    private void unspill(int n) {
        while (spills.size() > n) {
            spills.remove(spills.size() - 1);
            spillBases.remove(spillBases.size() - 1);
        }
        spilled = n;
    }

    /** The address of `bytes` bytes, 8-aligned. */
    long take(long bytes) {
        long rounded = (bytes + 7) & ~7L;
        if (Math.max(rounded, 1) <= SIZE - top) {
            long at = base + top;
            top += (int) rounded;
            return at;
        }
        if (rounded > Integer.MAX_VALUE)
            throw new OutOfMemoryError("no scratch memory of " + bytes + " bytes");
        ByteBuffer b = ByteBuffer.allocateDirect((int) Math.max(rounded, 8)).order(ByteOrder.nativeOrder());
        long at = DirectBuffers.base(b);
        spills.add(b);
        spillBases.add(at);
        spilled++;
        return at;
    }

    // The bytes at an address taken, from there to the end of their block.
    private ByteBuffer viewAt(long address) {
        return region(address);
    }

    private ByteBuffer region(long address) {
        if (address - base >= 0 && address - base < SIZE)
            return bytes.duplicate().position((int) (address - base)).slice().order(ByteOrder.nativeOrder());
        for (int i = spills.size() - 1; i >= 0; i--)
            if (spillBases.get(i) == address)
                return spills.get(i).duplicate().order(ByteOrder.nativeOrder());
        throw new IllegalStateException("not scratch memory");
    }

    // ---- arrays: `length` elements from `offset`, which the caller held to the array ----
    // One copy through Unsafe where the VM offers it, else through a view
    // of the block.

    long put(byte[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(length);
        if (!DirectBuffers.copy(a, DirectBuffers.BYTE_BASE + offset, null, at, length))
            viewAt(at).put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(byte[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.BYTE_BASE + offset, length))
            viewAt(at).get(a, offset, length);
    }

    long put(short[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(2L * length);
        if (!DirectBuffers.copy(a, DirectBuffers.SHORT_BASE + 2L * offset, null, at, 2L * length))
            viewAt(at).asShortBuffer().put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(short[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.SHORT_BASE + 2L * offset, 2L * length))
            viewAt(at).asShortBuffer().get(a, offset, length);
    }

    long put(int[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(4L * length);
        if (!DirectBuffers.copy(a, DirectBuffers.INT_BASE + 4L * offset, null, at, 4L * length))
            viewAt(at).asIntBuffer().put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(int[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.INT_BASE + 4L * offset, 4L * length))
            viewAt(at).asIntBuffer().get(a, offset, length);
    }

    long put(float[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(4L * length);
        if (!DirectBuffers.copy(a, DirectBuffers.FLOAT_BASE + 4L * offset, null, at, 4L * length))
            viewAt(at).asFloatBuffer().put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(float[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.FLOAT_BASE + 4L * offset, 4L * length))
            viewAt(at).asFloatBuffer().get(a, offset, length);
    }

    long put(long[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(8L * length);
        if (!DirectBuffers.copy(a, DirectBuffers.LONG_BASE + 8L * offset, null, at, 8L * length))
            viewAt(at).asLongBuffer().put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(long[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.LONG_BASE + 8L * offset, 8L * length))
            viewAt(at).asLongBuffer().get(a, offset, length);
    }

    long put(double[] a, int offset, int length) {
        if (a == null)
            return 0;
        long at = take(8L * length);
        if (!DirectBuffers.copy(a, DirectBuffers.DOUBLE_BASE + 8L * offset, null, at, 8L * length))
            viewAt(at).asDoubleBuffer().put(a, offset, length);
        return at;
    }

    /** What GL wrote at `at` back into the array it was put from. */
    void get(double[] a, int offset, int length, long at) {
        if (a != null && !DirectBuffers.copy(null, at, a, DirectBuffers.DOUBLE_BASE + 8L * offset, 8L * length))
            viewAt(at).asDoubleBuffer().get(a, offset, length);
    }

    // ---- heap buffers: their remaining elements ----

    /** A copy of a heap buffer's remaining elements (`width` bytes each); its address. */
    long put(Buffer b, int width) {
        long at = take((long) b.remaining() * width);
        copy(b.duplicate(), view(region(at), b));
        return at;
    }

    /** What GL wrote at `at` back into the heap buffer it was put from, its position kept. */
    void get(Buffer b, long at) {
        Buffer from = view(region(at), b);
        from.limit(b.remaining());
        copy(from, b.duplicate());
    }

    // A view of `bytes` of the buffer's element type.
    private static Buffer view(ByteBuffer bytes, Buffer like) {
        if (like instanceof ShortBuffer)
            return bytes.asShortBuffer();
        if (like instanceof IntBuffer)
            return bytes.asIntBuffer();
        if (like instanceof FloatBuffer)
            return bytes.asFloatBuffer();
        if (like instanceof LongBuffer)
            return bytes.asLongBuffer();
        if (like instanceof DoubleBuffer)
            return bytes.asDoubleBuffer();
        if (like instanceof java.nio.CharBuffer)
            return bytes.asCharBuffer();
        return bytes;
    }

    // The remaining elements of one buffer into another of the same type.
    private static void copy(Buffer from, Buffer to) {
        if (from instanceof ShortBuffer)
            ((ShortBuffer) to).put((ShortBuffer) from);
        else if (from instanceof IntBuffer)
            ((IntBuffer) to).put((IntBuffer) from);
        else if (from instanceof FloatBuffer)
            ((FloatBuffer) to).put((FloatBuffer) from);
        else if (from instanceof LongBuffer)
            ((LongBuffer) to).put((LongBuffer) from);
        else if (from instanceof DoubleBuffer)
            ((DoubleBuffer) to).put((DoubleBuffer) from);
        else if (from instanceof java.nio.CharBuffer)
            ((java.nio.CharBuffer) to).put((java.nio.CharBuffer) from);
        else
            ((ByteBuffer) to).put((ByteBuffer) from);
    }
}
