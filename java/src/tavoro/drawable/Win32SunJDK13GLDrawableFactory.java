package tavoro.drawable;

/**
 * Questions about the display's pixel formats, by number (1-based). Numbers
 * the display does not have answer false or 0. The first argument of each
 * query is not used.
 */
public class Win32SunJDK13GLDrawableFactory {
    public native boolean getVisualSupportsOpenGL(int unused, int format);

    public native boolean getVisualDoubleBuffered(int unused, int format);

    public native boolean getVisualTrueColor(int unused, int format);

    public native boolean getVisualStereo(int unused, int format);

    public native int getVisualDepthBits(int unused, int format);

    public native int getVisualStencilBits(int unused, int format);

    public native int getVisualColorBits(int unused, int format);

    public native int getVisualColorShiftBits(int unused, int format);

    public native int getVisualAlphaBits(int unused, int format);

    public native int getVisualAccumBits(int unused, int format);

    /** The number of pixel formats the display has: the first number no query knows, less one. */
    public int countVisuals() {
        int n = 0;
        while (n < 100000 && (getVisualColorBits(0, n + 1) != 0 || getVisualSupportsOpenGL(0, n + 1)))
            n++;
        return n;
    }
}
