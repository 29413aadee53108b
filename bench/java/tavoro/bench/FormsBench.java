package tavoro.bench;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;

import tavoro.GL46;

/**
 * GL46's single-value and single-object forms beside the forms they stand
 * on: glGetInteger(GL_MAX_TEXTURE_SIZE) against glGetIntegerv of it into a
 * direct IntBuffer, and glGenBuffers()/glDeleteBuffers(int) against the
 * int[] forms with a count of 1.
 */
final class FormsBench {
    static final int GL_MAX_TEXTURE_SIZE = 0x0D33;

    private FormsBench() {
    }

    static final Main.Row GET_INTEGER = new Main.Row(
            "GL46 glGetInteger(GL_MAX_TEXTURE_SIZE) (floor: glGetIntegerv of it into a direct IntBuffer)",
            "gl46.getInteger", Main.Unit.NS, 0, "gl46.getIntegerv.one.direct", null, null, false, "floor1.1");
    static final Main.Row GET_INTEGERV_ONE = new Main.Row(
            "GL46 glGetIntegerv(GL_MAX_TEXTURE_SIZE) into a direct IntBuffer", "gl46.getIntegerv.one.direct",
            Main.Unit.NS, 0, "directOutput", null, null, false, "");
    static final Main.Row GEN_BUFFER = new Main.Row(
            "GL46 glGenBuffers() and glDeleteBuffers(int), per pair (floor: the int[] forms, count 1)",
            "gl46.genBuffer", Main.Unit.NS, 0, "gl46.genBuffers.array", null, null, false, "floor1.1");
    static final Main.Row GEN_BUFFERS_ARRAY = new Main.Row(
            "GL46 glGenBuffers(1, int[]) and glDeleteBuffers(1, int[]), per pair", "gl46.genBuffers.array",
            Main.Unit.NS, 0, null, null, null, false, "");

    static void add(Harness h) {
        GL46 gl = new GL46();
        IntBuffer direct = ByteBuffer.allocateDirect(4).order(ByteOrder.nativeOrder()).asIntBuffer();
        h.add("gl46.getInteger", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++)
                sum += gl.glGetInteger(GL_MAX_TEXTURE_SIZE);
            Harness.sink = sum;
        });
        h.add("gl46.getIntegerv.one.direct", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, direct);
                sum += direct.get(0);
            }
            Harness.sink = sum;
        });
        // Each name deleted at once: the driver's table of names stays small.
        h.add("gl46.genBuffer", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                int b = gl.glGenBuffers();
                gl.glDeleteBuffers(b);
                sum += b;
            }
            Harness.sink = sum;
        });
        int[] one = new int[1];
        h.add("gl46.genBuffers.array", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGenBuffers(1, one);
                gl.glDeleteBuffers(1, one);
                sum += one[0];
            }
            Harness.sink = sum;
        });
    }
}
