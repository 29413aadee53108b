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

    /**
     * A new temporary file opened for reading and writing.
     *
     * @return its handle; 0 when none could be made
     */
    public static native long tmpfileCreate();

    /**
     * Closes the file, which then disappears.
     *
     * @param handle a handle of {@link #tmpfileCreate}
     * @return true when it closed without error; false for a handle that is not open
     */
    public static native boolean tmpfileClose(long handle);

    /**
     * Writes the first {@code length} bytes of {@code data} at the current position.
     *
     * @param handle a handle of {@link #tmpfileCreate}
     * @param data the bytes
     * @param length how many; the whole array when 0 or less or beyond the array
     * @return the bytes written; 0 for a handle that is not open or a null array
     */
    public static native int tmpfileWrite(long handle, byte[] data, int length);

    /**
     * Reads from the current position into the start of {@code data}.
     *
     * @param handle a handle of {@link #tmpfileCreate}
     * @param data where the bytes go
     * @param length how many at most; the whole array when 0 or less or beyond the array
     * @return the bytes read; 0 for a handle that is not open or a null array
     */
    public static native int tmpfileRead(long handle, byte[] data, int length);

    /**
     * Moves to the start of the file.
     *
     * @param handle a handle of {@link #tmpfileCreate}
     * @return 0 on success; -1 for a handle that is not open
     */
    public static native int tmpfileRewind(long handle);

    /**
     * Copies bytes into a new temporary file and rewinds it, ready for a font loader.
     *
     * @param data the file's contents
     * @return the handle; 0 when that fails (then nothing stays open)
     */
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
