package tavoro.bench;

/**
 * The measured loops written in C against libGL and libGLU, on the context
 * current on the calling thread. Each returns the nanoseconds it took, timed
 * in C, or -1 on failure.
 */
public final class CRef {
    static {
        System.loadLibrary("tavorobench");
    }

    /** An empty function called through a pointer. */
    public static native long indirect3f(int calls);

    /** glBegin(GL_POINTS), perBatch glVertex3f, glEnd; batches times. */
    public static native long vertex3f(int batches, int perBatch);

    public static native long color4f(int calls);

    /** glGetIntegerv(GL_VIEWPORT) into a 4-int stack array. */
    public static native long getIntegerv(int calls);

    /** glLightfv(GL_LIGHT0, GL_AMBIENT) from a 4-float stack array. */
    public static native long lightfv(int calls);

    /** glReadPixels of width x height RGBA bytes from `buffer` into malloc'd memory, `reads` times. */
    public static native long readPixels(int width, int height, int buffer, int reads);

    /** glVertexPointer and glDrawArrays(GL_POINTS) of `floats` floats of malloc'd data, `frames` times, ending with glFinish. */
    public static native long drawArray(int floats, int frames);

    /**
     * The same reads into `array` (byte[], short[] or int[]), pinned once for
     * all of them: GL writes into the very memory the library's reads write.
     */
    public static native long readPixelsInto(int width, int height, int buffer, Object array, int reads);

    /** Binds a width x height RGBA8 framebuffer object; returns the colour buffer to read, 0 on failure. */
    public static native int bindFramebuffer(int width, int height);

    /** Back to the surface's own framebuffer with `buffer` as draw and read buffer. */
    public static native void unbindFramebuffer(int buffer);

    /** One polygon of `count` vertices, star or circle, with counting C callbacks. */
    public static native long tessellate(int count, boolean star);

    /** Vertices the callbacks of the last tessellation received. */
    public static native long lastTessVertices();
}
