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
        Harness.Body[] bodies = bodies(new GL46());
        String[] keys = {"gl46.getInteger", "gl46.getIntegerv.one.direct", "gl46.genBuffer", "gl46.genBuffers.array"};
        // Compiled before any figure runs: a quick run's short warm-up would
        // otherwise time a form's loop before the JIT compiled it and its
        // base's after.
        for (int r = 0; r < 4; r++)
            for (Harness.Body b : bodies)
                b.run(50_000);
        // In a round the first figure after other kinds of work pays for
        // cold caches (a third more in a quick run's short batches): a
        // figure of no row goes first, then each figure once before and
        // once after the other (ABBA).
        h.add("gl46.forms.settle", bodies[0]);
        for (int i : new int[] {0, 1, 1, 0, 2, 3, 3, 2})
            h.add(keys[i], bodies[i]);
    }

    static Harness.Body[] bodies(GL46 gl) {
        IntBuffer direct = ByteBuffer.allocateDirect(4).order(ByteOrder.nativeOrder()).asIntBuffer();
        Harness.Body getInteger = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++)
                sum += gl.glGetInteger(GL_MAX_TEXTURE_SIZE);
            Harness.sink = sum;
        };
        Harness.Body getIntegerv = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, direct);
                sum += direct.get(0);
            }
            Harness.sink = sum;
        };
        // Each name deleted at once: the driver's table of names stays small.
        Harness.Body genBuffer = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                int b = gl.glGenBuffers();
                gl.glDeleteBuffers(b);
                sum += b;
            }
            Harness.sink = sum;
        };
        int[] one = new int[1];
        Harness.Body genBuffers = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGenBuffers(1, one);
                gl.glDeleteBuffers(1, one);
                sum += one[0];
            }
            Harness.sink = sum;
        };
        return new Harness.Body[] {getInteger, getIntegerv, genBuffer, genBuffers};
    }
}
