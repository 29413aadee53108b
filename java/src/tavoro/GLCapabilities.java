package tavoro;

/**
 * What a rendering context asks for, and after opening what it got: buffering,
 * colour model, stereo, the buffer sizes and optionally a pixel format number.
 */
public class GLCapabilities implements Cloneable {
    /** 1: double-buffered, anything else: single-buffered. */
    public int buffer = 1;
    /** 1: RGBA colour, 0: colour index. */
    public int color = 1;
    /** 1: stereo, anything else: mono. */
    public int stereo = 0;
    public int depthBits = 16;
    public int stencilBits = 0;
    public int redBits = 8;
    public int greenBits = 8;
    public int blueBits = 8;
    public int alphaBits = 0;
    public int accumRedBits = 0;
    public int accumGreenBits = 0;
    public int accumBlueBits = 0;
    public int accumAlphaBits = 0;
    /** Pixel format number to use; negative: choose from the fields above. */
    public long nativeVisualID = -1;

    public GLCapabilities() {
    }

    public GLCapabilities(boolean doubleBuffered, boolean rgba, boolean stereo, int depthBits, int stencilBits) {
        this.buffer = doubleBuffered ? 1 : 0;
        this.color = rgba ? 1 : 0;
        this.stereo = stereo ? 1 : 0;
        this.depthBits = depthBits;
        this.stencilBits = stencilBits;
    }

    public boolean isDoubleBuffered() {
        return buffer == 1;
    }

    public boolean isRGBA() {
        return color == 1;
    }

    public boolean isStereo() {
        return stereo == 1;
    }

    @Override
    public GLCapabilities clone() {
        try {
            return (GLCapabilities) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new AssertionError(e);
        }
    }

    @Override
    public String toString() {
        return "GLCapabilities[doubleBuffer=" + buffer + ", rgba=" + color + ", stereo=" + stereo + ", depth="
                + depthBits + ", stencil=" + stencilBits + ", rgba bits=" + redBits + "/" + greenBits + "/"
                + blueBits + "/" + alphaBits + ", accum=" + accumRedBits + "/" + accumGreenBits + "/"
                + accumBlueBits + "/" + accumAlphaBits + ", visual=" + nativeVisualID + "]";
    }
}
