package tavoro.demo;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;

import tavoro.utils.Tool;
import tavoro.utils.glf.BundledFonts;
import tavoro.utils.glf.GLFFuncJNI;

/**
 * The demo's fonts: those bundled in tavoro.jar, or files of a folder copied
 * into temporary files and loaded by handle. Bitmap fonts make GL textures
 * and display lists: load with the context current.
 */
final class Fonts {
    int sans = -1, mono = -1, bitmap = -1;
    /** Advance widths and heights of the bitmap font's codes, in its own units. */
    final float[] bitmapWidth = new float[256], bitmapHeight = new float[256];

    /** Loads sans.glf, mono.glf and sans.bmf from dir, or from tavoro.jar when dir is null. */
    void load(Path dir) throws IOException {
        GLFFuncJNI.glfInit();
        byte[] bmf = dir == null ? BundledFonts.read("sans.bmf") : Files.readAllBytes(dir.resolve("sans.bmf"));
        sans = load(dir, "sans.glf", false);
        mono = load(dir, "mono.glf", false);
        bitmap = load(dir, "sans.bmf", true);
        // Records of codes 0 to 255 after the magic and the name: u, v, w, h, little-endian floats.
        ByteBuffer records = ByteBuffer.wrap(bmf, 99, 4096).slice().order(ByteOrder.LITTLE_ENDIAN);
        for (int c = 0; c < 256; c++) {
            bitmapWidth[c] = records.getFloat(c * 16 + 8);
            bitmapHeight[c] = records.getFloat(c * 16 + 12);
        }
        GLFFuncJNI.glfSetCurrentFont(sans);
    }

    private static int load(Path dir, String name, boolean bitmapFont) throws IOException {
        int id = dir == null ? BundledFonts.load(name) : loadFile(dir.resolve(name), bitmapFont);
        if (id < 0)
            throw new IOException("the font library refused " + name);
        return id;
    }

    private static int loadFile(Path file, boolean bitmapFont) throws IOException {
        long handle = Tool.tmpfileOf(Files.readAllBytes(file));
        if (handle == 0)
            throw new IOException("no temporary file for " + file);
        try {
            return bitmapFont ? GLFFuncJNI.glfLoadBFontNative(handle) : GLFFuncJNI.glfLoadFontNative(handle);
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
