package tavoro;

/**
 * What a rendering context asks for, and after {@link GLContext#open()} what
 * it got: buffering, colour model, stereo, the buffer sizes and optionally a
 * pixel format number. The fields are public and read by the natives by name.
 *
 * <p>The defaults (the no-argument constructor) ask for a double-buffered RGBA
 * context with 8 bits per colour channel, no alpha, a 16-bit depth buffer, no
 * stencil and no accumulation buffer, mono, and let the library choose the
 * pixel format. Offscreen contexts are always single-buffered: their open
 * writes {@code buffer = 0} back.
 */
public class GLCapabilities implements Cloneable {
    /** 1: double-buffered, anything else: single-buffered; written back as 0 or 1. Default 1. */
    public int buffer = 1;
    /** 1: RGBA colour, 0: colour index. Default 1. */
    public int color = 1;
    /** 1: stereo, anything else: mono; written back as 0 or 1. Default 0. */
    public int stereo = 0;
    /** Bits of the depth buffer. Default 16. */
    public int depthBits = 16;
    /** Bits of the stencil buffer. Default 0. */
    public int stencilBits = 0;
    /** Bits of red. Default 8. */
    public int redBits = 8;
    /** Bits of green. Default 8. */
    public int greenBits = 8;
    /** Bits of blue. Default 8. */
    public int blueBits = 8;
    /** Bits of alpha. Default 0. */
    public int alphaBits = 0;
    /** Bits of red in the accumulation buffer. Default 0. */
    public int accumRedBits = 0;
    /** Bits of green in the accumulation buffer. Default 0. */
    public int accumGreenBits = 0;
    /** Bits of blue in the accumulation buffer. Default 0. */
    public int accumBlueBits = 0;
    /** Bits of alpha in the accumulation buffer. Default 0. */
    public int accumAlphaBits = 0;
    /**
     * The pixel format to use, numbered from 1 (see
     * {@link tavoro.drawable.Win32SunJDK13GLDrawableFactory}); negative: choose
     * one from the fields above. After open, the number in use. Default -1.
     */
    public long nativeVisualID = -1;

    /** The defaults described above. */
    public GLCapabilities() {
    }

    /**
     * The defaults, with the given buffering, colour model, stereo and depth and stencil sizes.
     *
     * @param doubleBuffered double-buffered rather than single-buffered
     * @param rgba RGBA rather than colour-index colour
     * @param stereo stereo rather than mono
     * @param depthBits bits of the depth buffer
     * @param stencilBits bits of the stencil buffer
     */
    public GLCapabilities(boolean doubleBuffered, boolean rgba, boolean stereo, int depthBits, int stencilBits) {
        this.buffer = doubleBuffered ? 1 : 0;
        this.color = rgba ? 1 : 0;
        this.stereo = stereo ? 1 : 0;
        this.depthBits = depthBits;
        this.stencilBits = stencilBits;
    }

    /**
     * Whether {@link #buffer} asks for (or, after open, got) double buffering.
     *
     * @return {@code buffer == 1}
     */
    public boolean isDoubleBuffered() {
        return buffer == 1;
    }

    /**
     * Whether {@link #color} asks for RGBA colour.
     *
     * @return {@code color == 1}
     */
    public boolean isRGBA() {
        return color == 1;
    }

    /**
     * Whether {@link #stereo} asks for stereo.
     *
     * @return {@code stereo == 1}
     */
    public boolean isStereo() {
        return stereo == 1;
    }

    /**
     * A copy with the same field values.
     *
     * @return the copy
     */
    @Override
    public GLCapabilities clone() {
        try {
            return (GLCapabilities) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new AssertionError(e);
        }
    }

    /**
     * All fields, for messages.
     *
     * @return a text such as "GLCapabilities[doubleBuffer=1, rgba=1, ...]"
     */
    @Override
    public String toString() {
        return "GLCapabilities[doubleBuffer=" + buffer + ", rgba=" + color + ", stereo=" + stereo + ", depth="
                + depthBits + ", stencil=" + stencilBits + ", rgba bits=" + redBits + "/" + greenBits + "/"
                + blueBits + "/" + alphaBits + ", accum=" + accumRedBits + "/" + accumGreenBits + "/"
                + accumBlueBits + "/" + accumAlphaBits + ", visual=" + nativeVisualID + "]";
    }
}
