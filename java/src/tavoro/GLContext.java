package tavoro;

/**
 * A GL rendering context and the library-wide natives: choosing the GL and
 * GLU libraries, filling the dispatch tables and asking for entry points.
 */
public class GLContext {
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
}
