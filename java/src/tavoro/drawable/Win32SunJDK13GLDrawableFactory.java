package tavoro.drawable;

/**
 * Questions about the display's pixel formats, by number: the numbers that
 * {@link tavoro.GLCapabilities#nativeVisualID} takes, from 1, double-buffered
 * formats first. Numbers the display does not have answer false or 0. The
 * first argument of each query is not used.
 */
public class Win32SunJDK13GLDrawableFactory {
    /** An object for the queries; it holds no state. */
    public Win32SunJDK13GLDrawableFactory() {
    }

    /**
     * Whether the format can render with GL.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return true when it supports GL
     */
    public native boolean getVisualSupportsOpenGL(int unused, int format);

    /**
     * Whether the format is double-buffered.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return true when double-buffered
     */
    public native boolean getVisualDoubleBuffered(int unused, int format);

    /**
     * Whether the format is RGBA rather than colour index.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return true for RGBA
     */
    public native boolean getVisualTrueColor(int unused, int format);

    /**
     * Whether the format is stereo.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return true for stereo
     */
    public native boolean getVisualStereo(int unused, int format);

    /**
     * The bits of the format's depth buffer.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits, 0 for none
     */
    public native int getVisualDepthBits(int unused, int format);

    /**
     * The bits of the format's stencil buffer.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits, 0 for none
     */
    public native int getVisualStencilBits(int unused, int format);

    /**
     * The colour bits of the format, red, green and blue together.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits, 0 for a number the display does not have
     */
    public native int getVisualColorBits(int unused, int format);

    /**
     * The colour shift bits of the format.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits
     */
    public native int getVisualColorShiftBits(int unused, int format);

    /**
     * The alpha bits of the format.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits, 0 for none
     */
    public native int getVisualAlphaBits(int unused, int format);

    /**
     * The bits of the format's accumulation buffer, all channels together.
     *
     * @param unused not read
     * @param format the pixel format number
     * @return the bits, 0 for none
     */
    public native int getVisualAccumBits(int unused, int format);

    /**
     * The number of pixel formats the display has: the first number no query knows, less one.
     *
     * @return the count, at most 100000
     */
    public int countVisuals() {
        int n = 0;
        while (n < 100000 && (getVisualColorBits(0, n + 1) != 0 || getVisualSupportsOpenGL(0, n + 1)))
            n++;
        return n;
    }
}
