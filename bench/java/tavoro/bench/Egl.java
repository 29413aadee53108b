package tavoro.bench;

/** A headless desktop GL context (EGL surfaceless platform, pbuffer) made current on the calling thread. */
public final class Egl {
    static {
        System.loadLibrary("tavorobench");
    }

    public static native boolean makeCurrent(int width, int height);

    public static native void release();
}
