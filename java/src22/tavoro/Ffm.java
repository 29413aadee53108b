package tavoro;

import java.lang.foreign.FunctionDescriptor;
import java.lang.foreign.Linker;
import java.lang.foreign.MemoryLayout;
import java.lang.foreign.MemorySegment;
import java.lang.foreign.SymbolLookup;
import java.lang.foreign.ValueLayout;
import java.lang.invoke.MethodHandle;
import java.util.Optional;

/**
 * GL46's way into the library through {@code java.lang.foreign}: downcall
 * handles of the library's C entry points, found in the library the JNI
 * side loaded, and what their status asks for after a call (messages to
 * deliver, a failed check to throw, a call to leave to the JNI native).
 */
final class Ffm {
    /** The most bytes of arrays or buffers a critical call takes; more go through JNI. */
    static final long LARGE = 1L << 16;

    // The status bits of an entry point (jni/ffm_calls.h).
    private static final int WAITING = 1, FAULT = 2, JNI = 4;

    private static final boolean WANTED = !"false".equals(System.getProperty("tavoro.ffm"));
    private static final Linker LINKER = Linker.nativeLinker();

    private Ffm() {
    }

    private static Optional<MemorySegment> find(String symbol) {
        return SymbolLookup.loaderLookup().find(symbol);
    }

    /**
     * Whether the entry points are reached: wanted and found in a loaded
     * library (the Windows DLLs do not export them).
     */
    static boolean on() {
        return WANTED && find("tavoro_gl46_glColor4f").isPresent();
    }

    /**
     * The handle of an entry point of the given parameter layouts (one letter
     * each: I, J, F, D, S, B, Z, and A for an address), returning its status;
     * null when the front end is off or the library lacks it.
     */
    static MethodHandle handle(String symbol, String shape, boolean critical) {
        if (!WANTED)
            return null;
        Optional<MemorySegment> at = find(symbol);
        if (at.isEmpty())
            return null;
        MemoryLayout[] params = new MemoryLayout[shape.length()];
        for (int i = 0; i < params.length; i++)
            params[i] = layout(shape.charAt(i));
        FunctionDescriptor d = FunctionDescriptor.of(ValueLayout.JAVA_INT, params);
        return critical ? LINKER.downcallHandle(at.get(), d, Linker.Option.critical(true))
            : LINKER.downcallHandle(at.get(), d);
    }

    private static MemoryLayout layout(char c) {
        switch (c) {
        case 'I': return ValueLayout.JAVA_INT;
        case 'J': return ValueLayout.JAVA_LONG;
        case 'F': return ValueLayout.JAVA_FLOAT;
        case 'D': return ValueLayout.JAVA_DOUBLE;
        case 'S': return ValueLayout.JAVA_SHORT;
        case 'B': return ValueLayout.JAVA_BYTE;
        case 'Z': return ValueLayout.JAVA_BOOLEAN;
        case 'A': return ValueLayout.ADDRESS;
        default: throw new IllegalArgumentException("no layout " + c);
        }
    }

    /**
     * Binds a native method of {@code k} to the library's JNI function
     * {@code symbol}, so that it behaves as the native of that name.
     */
    static void bind(Class<?> k, String name, String descriptor, String symbol) {
        Optional<MemorySegment> at = find(symbol);
        if (at.isPresent())
            bind(k, name, descriptor, at.get().address());
    }

    /**
     * What a status other than 0 asks for: the waiting messages delivered to
     * the listener (whose exception comes out here), the failed check thrown.
     *
     * @return whether the JNI native serves the call instead
     */
    static boolean settle(int status) {
        if ((status & WAITING) != 0)
            deliver();
        if ((status & FAULT) != 0)
            refuse();
        return (status & JNI) != 0;
    }

    /** A throwable of invokeExact as an unchecked one. */
    static RuntimeException unchecked(Throwable t) {
        if (t instanceof RuntimeException r)
            return r;
        if (t instanceof Error e)
            throw e;
        return new IllegalStateException(t);
    }

    /** The length in bytes of a buffer's remaining elements; its negative counts as they are. */
    static long bytes(int remaining, int width) {
        return remaining < 0 ? remaining : (long) remaining * width;
    }

    static MemorySegment of(byte[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }
    static MemorySegment of(short[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }
    static MemorySegment of(int[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }
    static MemorySegment of(long[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }
    static MemorySegment of(float[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }
    static MemorySegment of(double[] a) { return a == null ? MemorySegment.NULL : MemorySegment.ofArray(a); }

    // The length in bytes of an array, -1 for null (the count of a null buffer).
    static long bytes(byte[] a) { return a == null ? -1 : a.length; }
    static long bytes(short[] a) { return a == null ? -1 : 2L * a.length; }
    static long bytes(int[] a) { return a == null ? -1 : 4L * a.length; }
    static long bytes(long[] a) { return a == null ? -1 : 8L * a.length; }
    static long bytes(float[] a) { return a == null ? -1 : 4L * a.length; }
    static long bytes(double[] a) { return a == null ? -1 : 8L * a.length; }

    private static native void deliver();
    private static native void refuse();
    private static native boolean bind(Class<?> k, String name, String descriptor, long address);
}
