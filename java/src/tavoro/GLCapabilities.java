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
 *
 * <p>The context fields ({@link #majorVersion} to {@link #sRGB}) ask for a GL
 * version and profile, context flags, multisampling and an sRGB framebuffer;
 * at their defaults the context is what the driver gives by default. After
 * open they hold what the context has (as GL reports it), also for a context
 * that asked for nothing. A request the driver cannot meet fails the open
 * with one line on standard error that says what was asked and what the
 * driver offers.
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

    /** {@link #profile}: whatever the driver gives (with a version asked, compatibility where it has one). */
    public static final int PROFILE_ANY = 0;
    /** {@link #profile}: the core profile (GL 3.2 and later). */
    public static final int PROFILE_CORE = 1;
    /** {@link #profile}: the compatibility profile. */
    public static final int PROFILE_COMPATIBILITY = 2;

    /**
     * The GL version asked for, major part; 0 (with {@link #minorVersion} 0):
     * the driver's default. The context has this version or a later one
     * compatible with it. After open, the context's version. Default 0.
     */
    public int majorVersion = 0;
    /** The GL version asked for, minor part. After open, the context's. Default 0. */
    public int minorVersion = 0;
    /**
     * {@link #PROFILE_ANY}, {@link #PROFILE_CORE} or {@link #PROFILE_COMPATIBILITY}.
     * After open, the context's profile ({@link #PROFILE_ANY} for GL before 3.2,
     * which has none). Default {@link #PROFILE_ANY}.
     */
    public int profile = PROFILE_ANY;
    /** A debug context (GL_CONTEXT_FLAG_DEBUG_BIT). After open, whether it is one. Default false. */
    public boolean debug = false;
    /**
     * A forward-compatible context: the deprecated functions of the version asked
     * for are gone (GL 3.0 and later). After open, whether it is one. Default false.
     */
    public boolean forwardCompatible = false;
    /**
     * Robust buffer access, with lose-context-on-reset notification: an
     * out-of-bounds access reads zeros instead of ending the process, and
     * {@link GLContext#getResetStatus()} tells of a reset. After open, whether
     * the context has both. Default false.
     */
    public boolean robust = false;
    /** A no-error context (GL_KHR_no_error): GL errors are undefined behaviour, not reported. Default false. */
    public boolean noError = false;
    /** Samples per pixel of a multisampled framebuffer; 0: not multisampled. After open, GL_SAMPLES. Default 0. */
    public int samples = 0;
    /** An sRGB-capable framebuffer (GL_FRAMEBUFFER_SRGB converts when enabled). After open, whether it is. Default false. */
    public boolean sRGB = false;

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
     * Whether any context field differs from its default: the context is then
     * made from these fields rather than as the driver makes it by default.
     *
     * @return true when a version, profile, flag, samples or sRGB is asked for
     */
    public boolean asksForContextAttributes() {
        return majorVersion != 0 || minorVersion != 0 || profile != PROFILE_ANY || debug || forwardCompatible
                || robust || noError || samples != 0 || sRGB;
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
                + accumBlueBits + "/" + accumAlphaBits + ", visual=" + nativeVisualID + ", GL " + majorVersion + "."
                + minorVersion + ", profile=" + profile + ", debug=" + debug + ", forwardCompatible="
                + forwardCompatible + ", robust=" + robust + ", noError=" + noError + ", samples=" + samples
                + ", sRGB=" + sRGB + "]";
    }
}
