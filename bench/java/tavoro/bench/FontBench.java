package tavoro.bench;

import java.nio.file.Files;
import java.nio.file.Path;

import tavoro.GLFuncZekJNI;
import tavoro.utils.Tool;
import tavoro.utils.glf.GLFFuncJNI;

/** A 40-character string of the project's vector font drawn solid, small, as a label would be. */
final class FontBench {
    static final String TEXT = "The quick brown fox jumps over 12 lazy d";

    static void add(Harness h, Path out, GLFuncZekJNI gl) throws Exception {
        String font = System.getProperty("bench.font");
        if (font == null || !Files.exists(Path.of(font))) {
            Harness.writeNote(out, TavoroBench.PEER, "no vector font file (bench.font=" + font + "): no font figure");
            return;
        }
        int id;
        try {
            byte[] data = Files.readAllBytes(Path.of(font));
            GLFFuncJNI.glfInit();
            long stream = Tool.tmpfileCreate();
            Tool.tmpfileWrite(stream, data, data.length);
            Tool.tmpfileRewind(stream);
            id = GLFFuncJNI.glfLoadFontNative(stream);
            Tool.tmpfileClose(stream);
        } catch (UnsatisfiedLinkError e) {
            Harness.writeNote(out, TavoroBench.PEER, "font natives missing: " + e.getMessage());
            return;
        }
        if (id < 0) {
            Harness.writeNote(out, TavoroBench.PEER, "the font library refused " + font);
            return;
        }
        GLFFuncJNI.glfSetCurrentFont(id);
        h.add("font.solid40", n -> {
            gl.glPushMatrix();
            gl.glTranslatef(-0.9f, 0f, 0f);
            gl.glScalef(0.02f, 0.02f, 0.02f);
            for (int i = 0; i < n; i++)
                GLFFuncJNI.glfDrawSolidString(TEXT);
            gl.glPopMatrix();
            gl.glFinish();
        }, 1, Integer.MAX_VALUE);
    }
}
