package tavoro.bench;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;

import tavoro.GL46;

/**
 * GL46's small Java arrays beside the direct-buffer forms of the same calls:
 * glUniformMatrix4fv from float[16], glGetIntegerv(GL_VIEWPORT) into int[4]
 * and glBufferSubData of 64 B from float[]; and glBufferSubData at sizes on
 * both sides of the one where the array forms stop copying through scratch
 * memory and pin the array.
 */
final class ArrayBench {
    static final int GL_VIEWPORT = 0x0BA2, GL_ARRAY_BUFFER = 0x8892, GL_DYNAMIC_DRAW = 0x88E8;
    /** The glBufferSubData sizes: the small one of the target, then around the copy limit (1 KB). */
    static final int[] SIZES = {64, 256, 512, 1024, 2048, 4096};

    private ArrayBench() {
    }

    static final Main.Row[] ROWS = rows();

    private static Main.Row[] rows() {
        Main.Row[] rows = new Main.Row[6 + 2 * (SIZES.length - 1)];
        rows[0] = new Main.Row("GL46 glUniformMatrix4fv from float[16] (floor: from a direct FloatBuffer)",
                "gl46.arrays.matrix.array", Main.Unit.NS, 0, "gl46.arrays.matrix.direct", null, null, false,
                "floor1.3");
        rows[1] = new Main.Row("GL46 glUniformMatrix4fv from a direct FloatBuffer", "gl46.arrays.matrix.direct",
                Main.Unit.NS, 0, null, null, null, false, "");
        rows[2] = new Main.Row("GL46 glGetIntegerv(GL_VIEWPORT) into int[4] (floor: into a direct IntBuffer)",
                "gl46.arrays.viewport.array", Main.Unit.NS, 0, "gl46.arrays.viewport.direct", null, null, false,
                "floor1.5");
        rows[3] = new Main.Row("GL46 glGetIntegerv(GL_VIEWPORT) into a direct IntBuffer", "gl46.arrays.viewport.direct",
                Main.Unit.NS, 0, null, null, null, false, "");
        rows[4] = new Main.Row("GL46 glBufferSubData of 64 B from float[] (floor: from a direct ByteBuffer)",
                "gl46.arrays.sub.64.array", Main.Unit.NS, 0, "gl46.arrays.sub.64.direct", null, null, false,
                "floor1.2");
        rows[5] = new Main.Row("GL46 glBufferSubData of 64 B from a direct ByteBuffer", "gl46.arrays.sub.64.direct",
                Main.Unit.NS, 0, null, null, null, false, "");
        for (int i = 1; i < SIZES.length; i++) {
            int s = SIZES[i];
            String how = s <= 1024 ? "copied through scratch" : "pinned";
            rows[4 + 2 * i] = new Main.Row("GL46 glBufferSubData of " + s + " B from float[], " + how
                    + " (floor: from a direct ByteBuffer)", "gl46.arrays.sub." + s + ".array", Main.Unit.NS, 0,
                    "gl46.arrays.sub." + s + ".direct", null, null, false, "");
            rows[5 + 2 * i] = new Main.Row("GL46 glBufferSubData of " + s + " B from a direct ByteBuffer",
                    "gl46.arrays.sub." + s + ".direct", Main.Unit.NS, 0, null, null, null, false, "");
        }
        return rows;
    }

    static void add(Harness h) {
        GL46 gl = new GL46();
        int program = Gl46Bench.program(gl, "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                + "uniform mat4 m;\nvoid main() { gl_Position = m * vec4(position, 1.0); }\n", Gl46Bench.FRAGMENT);
        int m = gl.glGetUniformLocation(program, "m");
        float[] matrix = new float[16];
        FloatBuffer matrixDirect = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder()).asFloatBuffer();
        int[] viewport = new int[4];
        IntBuffer viewportDirect = ByteBuffer.allocateDirect(16).order(ByteOrder.nativeOrder()).asIntBuffer();
        int[] names = new int[1];
        gl.glGenBuffers(1, names);
        gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, 4096, (ByteBuffer) null, GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

        String[] keys = new String[2 * (SIZES.length + 2)];
        Harness.Body[] bodies = new Harness.Body[keys.length];
        keys[0] = "gl46.arrays.matrix.array";
        bodies[0] = n -> {
            gl.glUseProgram(program);
            for (int i = 0; i < n; i++) {
                matrix[0] = i;
                gl.glUniformMatrix4fv(m, 1, false, matrix);
            }
            gl.glUseProgram(0);
        };
        keys[1] = "gl46.arrays.matrix.direct";
        bodies[1] = n -> {
            gl.glUseProgram(program);
            for (int i = 0; i < n; i++) {
                matrixDirect.put(0, i);
                gl.glUniformMatrix4fv(m, 1, false, matrixDirect);
            }
            gl.glUseProgram(0);
        };
        keys[2] = "gl46.arrays.viewport.array";
        bodies[2] = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Harness.sink = sum;
        };
        keys[3] = "gl46.arrays.viewport.direct";
        bodies[3] = n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, viewportDirect);
                sum += viewportDirect.get(2);
            }
            Harness.sink = sum;
        };
        for (int k = 0; k < SIZES.length; k++) {
            int size = SIZES[k];
            float[] floats = new float[size / 4];
            ByteBuffer bytes = ByteBuffer.allocateDirect(size).order(ByteOrder.nativeOrder());
            keys[4 + 2 * k] = "gl46.arrays.sub." + size + ".array";
            bodies[4 + 2 * k] = n -> {
                gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
                for (int i = 0; i < n; i++)
                    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, size, floats);
                gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            };
            keys[5 + 2 * k] = "gl46.arrays.sub." + size + ".direct";
            bodies[5 + 2 * k] = n -> {
                gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
                for (int i = 0; i < n; i++)
                    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, size, bytes);
                gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            };
        }
        // Compiled before any figure runs, then each pair's figures once
        // before and once after the other (ABBA), as FormsBench does.
        for (int r = 0; r < 4; r++)
            for (Harness.Body b : bodies)
                b.run(20_000);
        h.add("gl46.arrays.settle", bodies[0]);
        for (int pair = 0; pair < keys.length / 2; pair++)
            for (int i : new int[] {0, 1, 1, 0})
                h.add(keys[2 * pair + i], bodies[2 * pair + i]);
    }
}
