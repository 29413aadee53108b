package tavoro.demo;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;

import tavoro.utils.Tool;
import tavoro.utils.glf.GLFFuncJNI;

/**
 * The project's fonts, read into temporary files and loaded by handle. Bitmap
 * fonts make GL textures and display lists: load with the context current.
 */
final class Fonts {
    int sans = -1, mono = -1, bitmap = -1;
    /** Advance widths and heights of the bitmap font's codes, in its own units. */
    final float[] bitmapWidth = new float[256], bitmapHeight = new float[256];

    /** The fonts folder: the one given, else "fonts" beside tavoro.jar, else build/fonts. */
    static Path folder(String given) {
        if (given != null)
            return Path.of(given);
        try {
            java.security.CodeSource src = tavoro.GLContext.class.getProtectionDomain().getCodeSource();
            if (src != null) {
                Path beside = Path.of(src.getLocation().toURI()).toAbsolutePath().getParent().resolve("fonts");
                if (Files.isDirectory(beside))
                    return beside;
            }
        } catch (java.net.URISyntaxException | SecurityException e) {
            // fall back to the build folder
        }
        return Path.of("build", "fonts");
    }

    void load(Path dir) throws IOException {
        GLFFuncJNI.glfInit();
        sans = load(dir.resolve("sans.glf"), false);
        mono = load(dir.resolve("mono.glf"), false);
        byte[] bmf = Files.readAllBytes(dir.resolve("sans.bmf"));
        bitmap = load(bmf, true, "sans.bmf");
        // Records of codes 0 to 255 after the magic and the name: u, v, w, h, little-endian floats.
        ByteBuffer records = ByteBuffer.wrap(bmf, 99, 4096).slice().order(ByteOrder.LITTLE_ENDIAN);
        for (int c = 0; c < 256; c++) {
            bitmapWidth[c] = records.getFloat(c * 16 + 8);
            bitmapHeight[c] = records.getFloat(c * 16 + 12);
        }
        GLFFuncJNI.glfSetCurrentFont(sans);
    }

    private static int load(Path file, boolean bitmapFont) throws IOException {
        return load(Files.readAllBytes(file), bitmapFont, file.toString());
    }

    private static int load(byte[] bytes, boolean bitmapFont, String name) throws IOException {
        long handle = Tool.tmpfileOf(bytes);
        if (handle == 0)
            throw new IOException("no temporary file for " + name);
        try {
            int id = bitmapFont ? GLFFuncJNI.glfLoadBFontNative(handle) : GLFFuncJNI.glfLoadFontNative(handle);
            if (id < 0)
                throw new IOException("not a font: " + name);
            return id;
        } finally {
            Tool.tmpfileClose(handle);
        }
    }

    /** Width of a bitmap string as the library lays it out. */
    float bitmapWidth(String s) {
        float w = 0;
        for (int i = 0; i < s.length(); i++)
            w += bitmapWidth[s.charAt(i) & 0xFF] + 0.001f;
        return w;
    }

    void unload() {
        GLFFuncJNI.glfClose();
        sans = mono = bitmap = -1;
    }
}
