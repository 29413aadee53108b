package tavoro.bench;

/**
 * The floors: natives of the bench library with the arguments of the GL
 * natives measured beside them, instance methods as those are.
 */
public final class Floor {
    static {
        System.loadLibrary("tavorobench");
    }

    /** Returns at once. */
    public native void empty3f(float x, float y, float z);

    public native void empty4f(float r, float g, float b, float a);

    /** Loads an exported pointer, tests it and calls the empty function it holds. */
    public native void pointer3f(float x, float y, float z);

    public native void pointer4f(float r, float g, float b, float a);

    /** Critical pin, an empty call through a pointer, release with mode 0. */
    public native void pinnedOutput(int pname, int[] data);

    /** Critical pin, an empty call through a pointer, release with JNI_ABORT. */
    public native void pinnedInput(int light, int pname, float[] params);

    /**
     * The least a vertex callback can cost: `calls` upcalls from C into
     * target.vertex(double[]) with a fresh double[3] each, the array filled
     * and read back as a trampoline does (a Counter: as the tessellation
     * rows' callbacks).
     */
    public static native void upcall(Object target, int calls);

    /**
     * A callback target that counts its calls, as the tessellation rows'
     * targets (and C's callbacks) do: the least a real callback does.
     */
    public static final class Counter {
        long calls;

        public void vertex(double[] v) {
            calls++;
        }
    }

    /**
     * An empty callback target. HotSpot never compiles an empty method, and
     * an upcall into it takes a cheaper path than into any method with a body.
     */
    public static final class Empty {
        public void vertex(double[] v) {
        }
    }

    /**
     * Points the exported dispatch entry `entry` of the loaded library at an
     * empty function: of 3 or 4 floats, or for `arity` -2 of (int, int*) and
     * -3 of (int, int, const float*), the shapes of glGetIntegerv and glLightfv.
     */
    public static native boolean redirectEntry(String library, String entry, int arity);

    public static native void restoreEntry();
}
