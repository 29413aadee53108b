package tavoro.test;

/** The recording fake GL library's call log, for tests that load it as the GL library. */
public final class FakeGL {
    private FakeGL() {}

    /** Loads the fake (the same library the loader is pointed at) into this VM. */
    public static String load() {
        String path = System.getProperty("tavoro.fakegl");
        System.load(path);
        return path;
    }

    public static native void reset();
    public static native int callCount();
    public static native String callName(int call);
    public static native int callArgCount(int call);
    public static native long callArg(int call, int arg);
    /** The first 8 bytes an input pointer pointed to, null when there are none. */
    public static native byte[] callBytes(int call, int arg);
    public static native boolean setResult(String function, long bits);
    /** Whether the fake reads and writes through pointer arguments (on after a reset); off for offsets. */
    public static native void touchPointers(boolean on);
    /** What glGetIntegerv answers for a pname (a buffer binding, say); negative: nothing (none after a reset). */
    public static native void setInteger(int pname, long value);
}
