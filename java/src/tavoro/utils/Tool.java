package tavoro.utils;

/**
 * Native temporary files. A handle names an open temporary file until
 * {@link #tmpfileClose} closes it; the file disappears with its stream. The
 * font loaders of {@link tavoro.utils.glf.GLFFuncJNI} read from such handles.
 * Every native refuses handles it did not make or that are closed already
 * (0, false or -1).
 */
public final class Tool {
    private Tool() {
    }

    /** A new temporary file opened for reading and writing; 0 when none could be made. */
    public static native long tmpfileCreate();

    /** Closes the file; true when it closed without error. */
    public static native boolean tmpfileClose(long handle);

    /**
     * Writes the first {@code length} bytes of {@code data} at the current position
     * (the whole array when length is 0 or less or beyond the array); returns the bytes written.
     */
    public static native int tmpfileWrite(long handle, byte[] data, int length);

    /** Reads into the start of {@code data}, with the length rule of {@link #tmpfileWrite}; returns the bytes read. */
    public static native int tmpfileRead(long handle, byte[] data, int length);

    /** Moves to the start of the file; 0 on success. */
    public static native int tmpfileRewind(long handle);

    /** Copies bytes into a new temporary file and rewinds it; 0 when that fails. */
    public static long tmpfileOf(byte[] data) {
        long h = tmpfileCreate();
        if (h == 0)
            return 0;
        if (data.length > 0 && tmpfileWrite(h, data, data.length) != data.length || tmpfileRewind(h) != 0) {
            tmpfileClose(h);
            return 0;
        }
        return h;
    }
}
