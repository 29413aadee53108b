package tavoro;

import java.awt.Component;

/**
 * A GL rendering context, and the library-wide natives: choosing the GL and
 * GLU libraries, filling the dispatch tables and asking for entry points.
 *
 * <p>A context renders into an AWT component (through JAWT: call
 * {@link #loadJAWT()} first) or into an offscreen bitmap, which needs no X
 * server. Per context: {@link #open()} once, which leaves the new context
 * current on the calling thread; per rendering pass {@link #makeCurrent()},
 * GL calls, {@link #swap()}, {@link #free()}, all on one thread; finally
 * {@link #destroy()}, before the component's {@code removeNotify}. Between
 * make-current and free the component's drawing surface is locked.
 *
 * <p>The protected fields are read and written by the natives by name; a
 * subclass may set the inputs before {@link #open()}.
 */
public class GLContext {
    /** Copied into the native debug flag by every open; while set, open, make-current and destroy say what they do. */
    public static boolean tvoNativeDebug = false;

    /** Address of the native drawing-surface holder; 0 when not open. */
    protected long pData;
    /** The same as {@link #pData} once open. */
    protected long windowHandle;
    /** The native rendering context; 0 when not open. */
    protected long glContext;
    /** Input: render into an offscreen bitmap of {@link #createwinw} by {@link #createwinh}. */
    protected boolean offScreenRenderer;
    /** Input: the requested capabilities; after open, those obtained. */
    protected GLCapabilities glCaps;
    /** Input: the width of the offscreen bitmap, in pixels. */
    protected int createwinw;
    /** Input: the height of the offscreen bitmap, in pixels. */
    protected int createwinh;
    /** Input: a native context to share display lists and textures with, 0 for none. */
    protected long sharedGLContextNative;
    /** The offscreen bitmap, 0 for a window context. */
    protected long pixmapHandle;
    /** Input to destroy: the device context belongs to a window made by the Java side, and goes with it. */
    protected boolean createOwnWindow;

    /** The component rendered into; null for an offscreen context. */
    protected Component component;

    /**
     * A context on an AWT component; it must be showing when {@link #open()} is called.
     *
     * @param component the component, typically a Canvas that does not paint
     *        ({@link tavoro.awt.GLCanvasFrame})
     * @param caps what to ask for; {@link #open()} writes what was obtained into it
     */
    public GLContext(Component component, GLCapabilities caps) {
        this.component = component;
        this.glCaps = caps;
    }

    /**
     * An offscreen context of the given size. Offscreen contexts are single-buffered.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @param caps what to ask for; {@link #open()} writes what was obtained into it
     */
    public GLContext(int width, int height, GLCapabilities caps) {
        this.offScreenRenderer = true;
        this.createwinw = width;
        this.createwinh = height;
        this.glCaps = caps;
    }

    /**
     * Display lists and textures of the given open context become visible in
     * this one; call before {@link #open()}.
     *
     * @param other an open context, or null for none
     */
    public void shareWith(GLContext other) {
        sharedGLContextNative = other == null ? 0 : other.glContext;
    }

    /**
     * Creates the context: chooses a pixel format from the capabilities, creates
     * the context and, offscreen, the bitmap, and writes the capabilities
     * obtained back. The new context is current on the calling thread
     * afterwards (the component's surface is not locked); release it with
     * {@link #free()}.
     *
     * @return whether the context was created; on false no handle is stored and
     *         a message on standard error says why
     */
    public boolean open() {
        GLCapabilities c = glCaps;
        if (c != null) {
            if (c.majorVersion < 0 || c.minorVersion < 0 || c.samples < 0)
                throw new IllegalArgumentException("GL version and samples cannot be negative: " + c);
            if (c.profile != GLCapabilities.PROFILE_ANY && c.profile != GLCapabilities.PROFILE_CORE
                    && c.profile != GLCapabilities.PROFILE_COMPATIBILITY)
                throw new IllegalArgumentException("no such profile: " + c.profile);
        }
        return openOpenGLNative(component);
    }

    /**
     * The GL version of the open context, major part ({@link GLCapabilities#majorVersion} after open).
     *
     * @return the major version, 0 when not open
     */
    public int getGLMajorVersion() {
        return glContext == 0 || glCaps == null ? 0 : glCaps.majorVersion;
    }

    /**
     * The GL version of the open context, minor part.
     *
     * @return the minor version, 0 when not open
     */
    public int getGLMinorVersion() {
        return glContext == 0 || glCaps == null ? 0 : glCaps.minorVersion;
    }

    /**
     * Whether the open context has the core profile (the fixed-function and
     * other deprecated commands raise GL_INVALID_OPERATION there).
     *
     * @return true for a core-profile context; false when not open
     */
    public boolean isCoreProfile() {
        return glContext != 0 && glCaps != null && glCaps.profile == GLCapabilities.PROFILE_CORE;
    }

    /**
     * Sets how many display refreshes a {@link #swap()} waits for (0: none,
     * 1: the next vertical blank). Call with the context current (between
     * {@link #makeCurrent()} and {@link #free()}).
     *
     * @param interval refreshes per swap, 0 or more
     * @return false for an offscreen context, a context not current on the
     *         calling thread, or where the platform cannot set it
     * @throws IllegalArgumentException for a negative interval
     */
    public boolean setSwapInterval(int interval) {
        if (interval < 0)
            throw new IllegalArgumentException("negative swap interval: " + interval);
        return tvoSwapIntervalNative(pData, glContext, interval);
    }

    /**
     * Whether the GPU reset the context (glGetGraphicsResetStatus). Only a
     * robust context ({@link GLCapabilities#robust}) is told of a reset. Once
     * a reset is seen the context is lost: {@link #makeCurrent()} returns
     * false and the GL natives do nothing on it; destroy it and open a new one.
     *
     * @return GL_NO_ERROR, or GL_GUILTY_CONTEXT_RESET, GL_INNOCENT_CONTEXT_RESET
     *         or GL_UNKNOWN_CONTEXT_RESET; GL_NO_ERROR too when the context is not
     *         current on the calling thread and no reset was seen before
     */
    public int getResetStatus() {
        return tvoResetStatusNative(glContext);
    }

    /**
     * Locks the component's drawing surface and makes the context current on
     * the calling thread.
     *
     * @return false when the context is not open, AWT refused the surface (it
     *         may do so while the component changes: skip the frame and try
     *         again) or the surface changed since the last lock; nothing stays
     *         locked then
     */
    public boolean makeCurrent() {
        return tvoMakeCurrentNative(component, 0, pData, glContext);
    }

    /**
     * Makes no context current on the calling thread and unlocks the drawing surface.
     *
     * @return false when GL refused to release the context
     */
    public boolean free() {
        return tvoFreeNative(component, 0, pData, glContext);
    }

    /**
     * Shows the frame: swaps the buffers of a double-buffered context, flushes a
     * single-buffered one. Call with the context current, before {@link #free()}.
     *
     * @return false when the context is not open or the swap failed
     */
    public boolean swap() {
        return tvoSwapNative(0, pData, glContext, glCaps != null && glCaps.buffer == 1);
    }

    /**
     * Deletes the context, the offscreen bitmap and the drawing-surface holder,
     * and clears the handles. Call before the component's {@code removeNotify}.
     *
     * @return false when there was nothing to destroy (the context is not open)
     */
    public boolean destroy() {
        return tvoDestroyNative(component);
    }

    /**
     * The capabilities given to the constructor; after open, those obtained.
     *
     * @return the object
     */
    public GLCapabilities getCapabilities() {
        return glCaps;
    }

    /**
     * The component rendered into.
     *
     * @return the component, or null for an offscreen context
     */
    public Component getComponent() {
        return component;
    }

    /**
     * The native rendering context, as {@link #tvoGetCurrentContext()} reports it when current.
     *
     * @return the handle, 0 when not open
     */
    public long getNativeContext() {
        return glContext;
    }

    /**
     * The address of the native drawing-surface holder.
     *
     * @return the address, 0 when not open
     */
    public long getHolder() {
        return pData;
    }

    /**
     * The window handle, the same as {@link #getHolder()} once open.
     *
     * @return the handle, 0 when not open
     */
    public long getWindowHandle() {
        return windowHandle;
    }

    /**
     * The offscreen bitmap.
     *
     * @return its handle, 0 for a window context or when not open
     */
    public long getPixmapHandle() {
        return pixmapHandle;
    }

    /**
     * Whether this is an offscreen context.
     *
     * @return true for the offscreen constructor
     */
    public boolean isOffscreen() {
        return offScreenRenderer;
    }

    /**
     * Loads JAWT from the running Java's own lib folder; needed once before the
     * first context on a component.
     *
     * @return whether JAWT was loaded and answered
     */
    public static boolean loadJAWT() {
        return loadJAWT0(System.getProperty("java.home") + "/lib/libjawt.so");
    }

    /**
     * Loads the GL and GLU libraries (unless loaded) and fills the dispatch
     * tables through which every GL and GLU native calls; until then the natives
     * do nothing. The environment variables {@code GLTOOL_USE_GLLIB} and
     * {@code GLTOOL_USE_GLULIB} override the names.
     *
     * <ul>
     * <li>{@code (glName, gluName, false, false, verbose)}: the first time, load
     * and fill; after a fill made without the GLU library, try GLU again and
     * fill again; after a complete fill, nothing;
     * <li>{@code (glName, gluName, true, false, verbose)}: unload both libraries,
     * load the ones named now and fill;
     * <li>{@code (ignored, ignored, any, true, verbose)}: fill again from the
     * libraries loaded (loading them if need be under the names given last);
     * entry points the libraries do not export come from the current context,
     * so refill once a context is current.
     * </ul>
     *
     * @param glName the GL library, such as "libGL.so.1"; not read on a refill; null keeps the last name
     * @param gluName the GLU library, such as "libGLU.so.1"; not read on a refill; null keeps the last name
     * @param force unload and load again first
     * @param refetch look every entry up again in the libraries as they are
     * @param verbose print a line per library and per entry point on standard output
     * @return true when the tables are filled from a loaded GL library; false
     *         when the GL library could not be loaded, which a "GLERROR: cannot
     *         access ..." line on standard output also says (a missing GLU
     *         library prints its own line and leaves only the GLU entries empty)
     */
    public static native boolean tvoFetchGLFunctions0(String glName, String gluName, boolean force,
                                                      boolean refetch, boolean verbose);

    /**
     * Whether the GL or GLU library knows an entry point (loading the libraries
     * under the names given last if need be).
     *
     * @param procName the function's name, such as "glClear"
     * @param verbose print the lookup's line on standard output
     * @return whether the entry point exists; false for null
     */
    public static native boolean tvoTestGLProc0(String procName, boolean verbose);

    /**
     * The calling thread's current rendering context.
     *
     * @return its handle, as {@link #getNativeContext()} gives it; 0 if none
     */
    public static native long tvoGetCurrentContext();

    /**
     * Loads the JAWT library from a file.
     *
     * @param jawtLibrary the library's path, such as {@code $JAVA_HOME/lib/libjawt.so}
     * @return whether it loaded and handed out its interface
     */
    public static native boolean loadJAWT0(String jawtLibrary);

    /**
     * Whether this library draws on components through JAWT.
     *
     * @return always true
     */
    public static native boolean useJAWT();

    /**
     * Whether the last lock of the holder's surface reported that the surface changed.
     *
     * @param holder a holder address ({@link #getHolder()})
     * @return true when the last lock saw a changed surface; false for 0
     */
    public native boolean hasJAWTSurfaceChanged(long holder);

    /**
     * Locks a component's drawing surface through a holder, without making a context current.
     *
     * @param component the holder's component
     * @param holder a holder address ({@link #getHolder()})
     * @param verbose print what happens
     * @return whether the surface is locked now
     */
    public native boolean lockJAWT(Component component, long holder, boolean verbose);

    /**
     * Unlocks the surface that {@link #lockJAWT} locked.
     *
     * @param holder a holder address ({@link #getHolder()})
     * @param verbose print what happens
     * @return always true
     */
    public native boolean unlockJAWT(long holder, boolean verbose);

    /**
     * The native half of {@link #open()}: reads this object's fields and writes the handles.
     *
     * @param component the component, null offscreen
     * @return as {@link #open()}
     */
    protected native boolean openOpenGLNative(Component component);

    /**
     * The native half of {@link #makeCurrent()}.
     *
     * @param component the component, null offscreen
     * @param unused not read
     * @param holder the holder address
     * @param context the native context
     * @return as {@link #makeCurrent()}
     */
    protected native boolean tvoMakeCurrentNative(Component component, long unused, long holder, long context);

    /**
     * The native half of {@link #free()}.
     *
     * @param component not read
     * @param unused not read
     * @param holder the holder address
     * @param context not read
     * @return as {@link #free()}
     */
    protected native boolean tvoFreeNative(Component component, long unused, long holder, long context);

    /**
     * The native half of {@link #swap()}.
     *
     * @param unused not read
     * @param holder the holder address
     * @param context not read
     * @param doubleBuffered swap the buffers rather than flush
     * @return as {@link #swap()}
     */
    protected native boolean tvoSwapNative(long unused, long holder, long context, boolean doubleBuffered);

    /**
     * Does nothing: a window context follows its component's size by itself.
     *
     * @param width not read
     * @param height not read
     */
    protected native void tvoResizeNative(int width, int height);

    /**
     * The native half of {@link #destroy()}.
     *
     * @param component the component, null offscreen
     * @return as {@link #destroy()}
     */
    protected native boolean tvoDestroyNative(Component component);

    /**
     * The native half of {@link #setSwapInterval(int)}.
     *
     * @param holder the holder address
     * @param context the native context
     * @param interval refreshes per swap
     * @return as {@link #setSwapInterval(int)}
     */
    protected native boolean tvoSwapIntervalNative(long holder, long context, int interval);

    /**
     * The native half of {@link #getResetStatus()}.
     *
     * @param context the native context
     * @return as {@link #getResetStatus()}
     */
    protected native int tvoResetStatusNative(long context);

    /**
     * The version of the context natives.
     *
     * @return "2.8.2.0"
     */
    public static native String tvoGetNativeLibVersionNative();

    /**
     * The vendor of the context natives.
     *
     * @return a fixed text
     */
    public static native String tvoGetNativeLibVendorNative();

    /**
     * Prints the sizes in bytes of the GL and JNI types of this build on standard error.
     *
     * @return always true
     */
    public static native boolean tvoCheckGLTypesNative();

    /**
     * Reads a rectangle of the current context's colour buffer into a byte array,
     * with glReadPixels straight into the array; the caller's pixel-store state is
     * put back afterwards. The context must be current on the calling thread.
     * An array too short for the rectangle, as the row length, skips, format and
     * type lay it out, is left unchanged and the call throws
     * {@code ArrayIndexOutOfBoundsException} ("tvoReadPixelGL2AWT: pixels needs
     * 16384 bytes, has 16380"); so do negative row lengths and skips. With a
     * pixel pack buffer bound (where GL would take the array's address as an
     * offset into it) the call throws {@code IllegalStateException}.
     *
     * @param rowLength pixels per row of the destination (GL_PACK_ROW_LENGTH; 0: the width)
     * @param skipPixels pixels to skip at the start of each destination row
     * @param skipRows rows to skip at the start of the destination
     * @param x left edge of the rectangle, from the left
     * @param y bottom edge of the rectangle, from the bottom
     * @param width width of the rectangle in pixels
     * @param height height of the rectangle in pixels
     * @param format pixel format, such as {@link GLEnum#GL_RGBA} or {@link GLEnum#GL_BGRA}
     * @param type pixel type, such as {@link GLEnum#GL_UNSIGNED_BYTE}
     * @param buffer the colour buffer to read, such as {@link GLEnum#GL_BACK} or {@link GLEnum#GL_FRONT}
     * @param pixels the destination, rows from the bottom; null reads nothing
     */
    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, byte[] pixels);

    /**
     * The same into a short array (two-byte pixel types).
     *
     * @param rowLength pixels per row of the destination (GL_PACK_ROW_LENGTH; 0: the width)
     * @param skipPixels pixels to skip at the start of each destination row
     * @param skipRows rows to skip at the start of the destination
     * @param x left edge of the rectangle, from the left
     * @param y bottom edge of the rectangle, from the bottom
     * @param width width of the rectangle in pixels
     * @param height height of the rectangle in pixels
     * @param format pixel format
     * @param type pixel type, such as {@link GLEnum#GL_UNSIGNED_SHORT_5_6_5}
     * @param buffer the colour buffer to read
     * @param pixels the destination, rows from the bottom; null reads nothing
     */
    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, short[] pixels);

    /**
     * The same into an int array: with {@link GLEnum#GL_BGRA} and
     * {@link GLEnum#GL_UNSIGNED_INT_8_8_8_8_REV} each int is one 0xAARRGGBB pixel,
     * the layout of {@code BufferedImage.TYPE_INT_ARGB}.
     *
     * @param rowLength pixels per row of the destination (GL_PACK_ROW_LENGTH; 0: the width)
     * @param skipPixels pixels to skip at the start of each destination row
     * @param skipRows rows to skip at the start of the destination
     * @param x left edge of the rectangle, from the left
     * @param y bottom edge of the rectangle, from the bottom
     * @param width width of the rectangle in pixels
     * @param height height of the rectangle in pixels
     * @param format pixel format
     * @param type pixel type
     * @param buffer the colour buffer to read
     * @param pixels the destination, rows from the bottom; null reads nothing
     */
    public native void tvoReadPixelGL2AWT(int rowLength, int skipPixels, int skipRows, int x, int y, int width,
                                          int height, int format, int type, int buffer, int[] pixels);
}
