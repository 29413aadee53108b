package tavoro;

import java.awt.Component;

/**
 * A GL rendering context and the library-wide natives: choosing the GL and
 * GLU libraries, filling the dispatch tables and asking for entry points.
 *
 * A context renders into an AWT component (through JAWT) or into an offscreen
 * bitmap. Per context: {@link #open()} once; per rendering pass
 * {@link #makeCurrent()}, GL calls, {@link #swap()}, {@link #free()}; finally
 * {@link #destroy()}, before the component's removeNotify.
 */
public class GLContext {
    /** Copied into the native debug flag by every open. */
    public static boolean tvoNativeDebug = false;

    /** Address of the native drawing-surface holder; 0 when not open. */
    protected long pData;
    /** Same as pData once open. */
    protected long windowHandle;
    /** The native rendering context. */
    protected long glContext;
    /** Render into an offscreen bitmap of createwinw x createwinh. */
    protected boolean offScreenRenderer;
    /** Requested capabilities; after open, those obtained. */
    protected GLCapabilities glCaps;
    protected int createwinw;
    protected int createwinh;
    /** A native context to share display lists with, 0 for none. */
    protected long sharedGLContextNative;
    /** The offscreen bitmap, 0 for a window context. */
    protected long pixmapHandle;
    /** The device context belongs to a window made by the Java side. */
    protected boolean createOwnWindow;

    protected Component component;

    /** A context on an AWT component. */
    public GLContext(Component component, GLCapabilities caps) {
        this.component = component;
        this.glCaps = caps;
    }

    /** An offscreen context of the given size. */
    public GLContext(int width, int height, GLCapabilities caps) {
        this.offScreenRenderer = true;
        this.createwinw = width;
        this.createwinh = height;
        this.glCaps = caps;
    }

    /** Display lists of the given open context become visible in this one (set before open). */
    public void shareWith(GLContext other) {
        sharedGLContextNative = other == null ? 0 : other.glContext;
    }

    public boolean open() {
        return openOpenGLNative(component);
    }

    public boolean makeCurrent() {
        return tvoMakeCurrentNative(component, 0, pData, glContext);
    }

    public boolean free() {
        return tvoFreeNative(component, 0, pData, glContext);
    }

    public boolean swap() {
        return tvoSwapNative(0, pData, glContext, glCaps != null && glCaps.buffer == 1);
    }

    public boolean destroy() {
        return tvoDestroyNative(component);
    }

    public GLCapabilities getCapabilities() {
        return glCaps;
    }

    public Component getComponent() {
        return component;
    }

    public long getNativeContext() {
        return glContext;
    }

    public long getHolder() {
        return pData;
    }

    public long getWindowHandle() {
        return windowHandle;
    }

    public long getPixmapHandle() {
        return pixmapHandle;
    }

    public boolean isOffscreen() {
        return offScreenRenderer;
    }

    /** Loads JAWT from the running Java's own lib folder. */
    public static boolean loadJAWT() {
        return loadJAWT0(System.getProperty("java.home") + "/lib/libjawt.so");
    }

    /**
     * Loads the GL and GLU libraries (unless loaded) and fills the dispatch tables.
     * force: unload and load again first; refetch: look every entry up again
     * in the libraries as they are.
     */
    public static native boolean tvoFetchGLFunctions0(String glName, String gluName, boolean force,
                                                      boolean refetch, boolean verbose);

    /** Whether the GL or GLU library (or wglGetProcAddress) knows the entry point. */
    public static native boolean tvoTestGLProc0(String procName, boolean verbose);

    /** The calling thread's current rendering context, 0 if none. */
    public static native long tvoGetCurrentContext();

    // JAWT access.
    public static native boolean loadJAWT0(String jawtLibrary);

    public static native boolean useJAWT();

    public native boolean hasJAWTSurfaceChanged(long holder);

    public native boolean lockJAWT(Component component, long holder, boolean verbose);

    public native boolean unlockJAWT(long holder, boolean verbose);

    // Lifecycle.
    protected native boolean openOpenGLNative(Component component);

    protected native boolean tvoMakeCurrentNative(Component component, long unused, long holder, long context);

    protected native boolean tvoFreeNative(Component component, long unused, long holder, long context);

    protected native boolean tvoSwapNative(long unused, long holder, long context, boolean doubleBuffered);

    protected native void tvoResizeNative(int width, int height);

    protected native boolean tvoDestroyNative(Component component);

    public static native String tvoGetNativeLibVersionNative();

    public static native String tvoGetNativeLibVendorNative();

    public static native boolean tvoCheckGLTypesNative();

    // Readback of the current context's pixels: row length, skip pixels, skip
    // rows, x, y, width, height, format, type, colour buffer, destination.
    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, byte[] pixels);

    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, short[] pixels);

    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, int[] pixels);
}
