package tavoro.utils.glf;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

import tavoro.utils.Tool;

/**
 * The fonts that come with the library, compiled from DejaVu: vector fonts
 * {@code sans.glf}, {@code serif.glf} and {@code mono.glf}, bitmap fonts
 * {@code sans.bmf} (32 pixels) and {@code mono.bmf} (24 pixels). They are
 * resources of tavoro.jar; {@link #load} hands one to the font library in one
 * call. A font file of your own goes the same way by hand: copy its bytes into
 * a temporary file with {@link Tool#tmpfileOf} and pass the handle to
 * {@link GLFFuncJNI#glfLoadFontNative} or {@link GLFFuncJNI#glfLoadBFontNative}.
 */
public final class BundledFonts {
    private static final String FOLDER = "/tavoro/fonts/";

    private BundledFonts() {
    }

    /**
     * The names of the bundled fonts.
     *
     * @return file names such as "sans.glf", in the order they were built
     */
    public static List<String> names() {
        List<String> out = new ArrayList<>();
        for (String line : new String(resource("index"), StandardCharsets.UTF_8).split("\n"))
            if (!line.isBlank())
                out.add(line.trim());
        return Collections.unmodifiableList(out);
    }

    /**
     * The bytes of a bundled font file.
     *
     * @param name a name from {@link #names()}
     * @return a fresh copy of the file's bytes
     * @throws IllegalArgumentException when there is no bundled font of that name
     */
    public static byte[] read(String name) {
        if (name == null || !names().contains(name))
            throw new IllegalArgumentException("no bundled font " + name + "; there are " + names());
        return resource(name);
    }

    /**
     * Loads a bundled font into the font library and makes it current: a
     * {@code .glf} name as a vector font, a {@code .bmf} name as a bitmap font.
     * Call {@link GLFFuncJNI#glfInit} first; a bitmap font makes a GL texture,
     * so load it with a GL context current.
     *
     * @param name a name from {@link #names()}, such as "sans.glf" or "mono.bmf"
     * @return the font's id, or {@link GLFFuncJNI#GLF_ERROR} when the library
     *         refused it (no free font slot, no temporary file)
     * @throws IllegalArgumentException when there is no bundled font of that name
     */
    public static int load(String name) {
        long handle = Tool.tmpfileOf(read(name));
        if (handle == 0)
            return GLFFuncJNI.GLF_ERROR;
        try {
            return name.endsWith(".bmf") ? GLFFuncJNI.glfLoadBFontNative(handle)
                    : GLFFuncJNI.glfLoadFontNative(handle);
        } finally {
            Tool.tmpfileClose(handle);
        }
    }

    private static byte[] resource(String file) {
        try (InputStream in = BundledFonts.class.getResourceAsStream(FOLDER + file)) {
            if (in == null)
                throw new IllegalStateException("tavoro.jar has no " + FOLDER + file);
            return in.readAllBytes();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
