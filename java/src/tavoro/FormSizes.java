package tavoro;

/**
 * The arguments GL46's shorter forms work out for their base forms: a count
 * from an array's or a buffer's length, a byte count of a text, the Strings
 * of CharSequences.
 */
final class FormSizes {
    private FormSizes() {
    }

    /**
     * The count of a base form whose array holds {@code per} elements for each
     * unit it counts.
     *
     * @throws IllegalArgumentException when {@code length} is no multiple of {@code per}
     */
    static int count(String method, String argument, int length, int per) {
        if (length % per != 0)
            throw new IllegalArgumentException(String.format("%s: %s holds %d elements, not a multiple of %d", method,
                argument, length, per));
        return length / per;
    }

    /**
     * A count of {@code length} elements of {@code width} bytes each where
     * the base form takes an {@code int}.
     *
     * @throws IllegalArgumentException when the count does not fit in an int
     */
    static int bytes(String method, String argument, int length, int width) {
        long n = (long) length * width;
        if (n > Integer.MAX_VALUE)
            throw new IllegalArgumentException(String.format("%s: %s holds %d bytes, more than GL counts here",
                method, argument, n));
        return (int) n;
    }

    /** GL's count of a text a query answers: a driver's negative answer as none. */
    static int room(int length) {
        return Math.max(length, 0);
    }

    /** The text as the base form takes it; null stays null (the base form refuses it). */
    static String text(CharSequence s) {
        return s == null ? null : s.toString();
    }

    /** The texts as the base form takes them; null ones stay null (the base form refuses them). */
    static String[] texts(String method, String argument, CharSequence[] s) {
        if (s == null)
            throw new NullPointerException(method + ": " + argument + " is null");
        String[] out = new String[s.length];
        for (int i = 0; i < s.length; i++)
            out[i] = text(s[i]);
        return out;
    }

    /**
     * The bytes GL reads of a text: its length in modified UTF-8, as the
     * natives hand it to GL.
     */
    static int textBytes(String s) {
        if (s == null)
            return 0;
        int n = 0;
        for (int i = 0; i < s.length(); i++) {
            char ch = s.charAt(i);
            n += ch != 0 && ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        }
        return n;
    }
}
