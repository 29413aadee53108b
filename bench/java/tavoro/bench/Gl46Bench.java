package tavoro.bench;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;
import java.nio.file.Path;

import tavoro.GL46;

/**
 * GL46's figures on the bench's context: a scalar uniform, a query into a
 * direct IntBuffer and into int[], 64 KB buffer updates from a direct buffer
 * and from float[], and a draw from a vertex buffer; each with the same loop
 * in C where there is one.
 */
final class Gl46Bench {
    static final int GL_VERTEX_SHADER = 0x8B31, GL_FRAGMENT_SHADER = 0x8B30, GL_LINK_STATUS = 0x8B82,
            GL_ARRAY_BUFFER = 0x8892, GL_DYNAMIC_DRAW = 0x88E8, GL_STATIC_DRAW = 0x88E4, GL_FLOAT = 0x1406,
            GL_POINTS = 0, GL_VIEWPORT = 0x0BA2, GL_TRUE = 1;
    static final int UPDATE_BYTES = 64 * 1024;

    static {
        System.loadLibrary("tavorobench");
    }

    /** glUniform4f(location, ...) `calls` times. */
    static native long cUniform4f(int location, int calls);

    /** glBufferSubData of `bytes` bytes of malloc'd data into the bound GL_ARRAY_BUFFER, `calls` times. */
    static native long cBufferSubData(int bytes, int calls);

    /** glDrawArrays(GL_POINTS, 0, count) on the bound vertex array, `frames` times, ending with glFinish. */
    static native long cDrawArrays(int count, int frames);

    /** glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, offset 12) into the bound GL_ARRAY_BUFFER, `calls` times. */
    static native long cAttribPointer(int calls);

    static void add(Harness h, Path out, float[] points) throws Exception {
        GL46 gl;
        try {
            gl = new GL46();
            gl.glGetError();
        } catch (LinkageError e) {
            Harness.writeNote(out, TavoroBench.PEER, "GL46 missing: " + e);
            return;
        }
        Gl46Floor floor = new Gl46Floor();
        int program = program(gl);
        int colour = gl.glGetUniformLocation(program, "colour");
        // The other figures draw with the fixed pipeline: the program is in use only here.
        h.add("gl46.uniform4f", n -> {
            gl.glUseProgram(program);
            for (int i = 0; i < n; i++)
                gl.glUniform4f(colour, i * 1e-6f, 0.5f, 0.25f, 1f);
            gl.glUseProgram(0);
        });
        h.addTimed("c.uniform4f", n -> {
            gl.glUseProgram(program);
            long t = cUniform4f(colour, n);
            gl.glUseProgram(0);
            return t;
        }, 1, Integer.MAX_VALUE);

        IntBuffer direct = ByteBuffer.allocateDirect(16).order(ByteOrder.nativeOrder()).asIntBuffer();
        int[] array = new int[4];
        h.add("gl46.getIntegerv.direct", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        directFloors(h, floor, direct);
        String lib = System.getProperty("tavoro.libfile");
        if (lib != null && Floor.redirectEntry(lib, "disp__glGetIntegerv", -2)) {
            Floor.restoreEntry();
            // The library alone: its entry pointed at an empty function.
            h.add("binding.gl46.getIntegerv.direct", n -> {
                Floor.redirectEntry(lib, "disp__glGetIntegerv", -2);
                int sum = 0;
                for (int i = 0; i < n; i++) {
                    gl.glGetIntegerv(GL_VIEWPORT, direct);
                    sum += direct.get(2);
                }
                Floor.restoreEntry();
                Harness.sink = sum;
            });
        }
        h.add("gl46.getIntegerv", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, array);
                sum += array[2];
            }
            Harness.sink = sum;
        });

        int[] names = new int[2];
        gl.glGenBuffers(2, names);
        float[] floats = new float[UPDATE_BYTES / 4];
        ByteBuffer bytes = ByteBuffer.allocateDirect(UPDATE_BYTES).order(ByteOrder.nativeOrder());
        gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, UPDATE_BYTES, floats, GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Bound only while measured: the vertex array figure hands GL a client array.
        h.add("gl46.bufferSubData.direct", n -> {
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            for (int i = 0; i < n; i++)
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, UPDATE_BYTES, bytes);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        });
        h.add("gl46.bufferSubData.array", n -> {
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            for (int i = 0; i < n; i++)
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, UPDATE_BYTES, floats);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        });
        h.addTimed("c.bufferSubData", n -> {
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            long t = cBufferSubData(UPDATE_BYTES, n);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            return t;
        }, 1, Integer.MAX_VALUE);

        MapBench.add(h, gl, "");

        // The vertex array figure's points, in a buffer once.
        int[] vao = new int[1];
        gl.glGenVertexArrays(1, vao);
        gl.glBindVertexArray(vao[0]);
        gl.glBindBuffer(GL_ARRAY_BUFFER, names[1]);
        gl.glBufferData(GL_ARRAY_BUFFER, 4L * points.length, points, GL_STATIC_DRAW);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, 0, 0L);
        gl.glEnableVertexAttribArray(0);
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        int count = points.length / 3;
        h.add("gl46.drawVbo", n -> {
            gl.glUseProgram(program);
            gl.glBindVertexArray(vao[0]);
            for (int i = 0; i < n; i++)
                gl.glDrawArrays(GL_POINTS, 0, count);
            gl.glFinish();
            gl.glBindVertexArray(0);
            gl.glUseProgram(0);
        }, 1, 64);
        h.addTimed("c.drawVbo", n -> {
            gl.glUseProgram(program);
            gl.glBindVertexArray(vao[0]);
            long t = cDrawArrays(count, n);
            gl.glBindVertexArray(0);
            gl.glUseProgram(0);
            return t;
        }, 1, 64);
        // An offset form in the loop: the binding is checked each call (GL is asked once).
        h.add("gl46.attribPointer.offset", n -> {
            gl.glBindVertexArray(vao[0]);
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[1]);
            for (int i = 0; i < n; i++)
                gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, 12, 12L);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl.glBindVertexArray(0);
        });
        h.addTimed("c.attribPointer", n -> {
            gl.glBindVertexArray(vao[0]);
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[1]);
            long t = cAttribPointer(n);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl.glBindVertexArray(0);
            return t;
        }, 1, Integer.MAX_VALUE);
        if (gl.glGetError() != 0)
            throw new IllegalStateException("GL error in the GL46 set-up");
    }

    /**
     * The direct-buffer floors: the GL46 figure's loop with each floor's call,
     * written out for each so that every call site has a profile of its own.
     */
    static void directFloors(Harness h, Gl46Floor floor, IntBuffer direct) {
        h.add("directOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.directOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("fieldOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.fieldOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("javaCheckedOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.javaCheckedOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("javaAddressOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.javaAddressOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("shapeOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.shapeOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("shapeConstantOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.shapeConstantOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("roomOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.roomOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("callsOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.callsOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("sameFrameOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.sameFrameOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("splitOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.splitOutput(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
    }

    static final String FRAGMENT = "#version 330 core\nuniform vec4 colour;\nout vec4 result;\n"
            + "void main() { result = colour; }\n";

    static int program(GL46 gl) {
        return program(gl, "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                + "void main() { gl_Position = vec4(position, 1.0); gl_PointSize = 1.0; }\n", FRAGMENT);
    }

    /** A program linked from a vertex and a fragment shader; a bench that cannot link one stops. */
    static int program(GL46 gl, String vertex, String fragment) {
        int p = gl.glCreateProgram();
        String[][] sources = {{vertex}, {fragment}};
        int[] types = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; i++) {
            int s = gl.glCreateShader(types[i]);
            gl.glShaderSource(s, 1, sources[i], (int[]) null);
            gl.glCompileShader(s);
            gl.glAttachShader(p, s);
            gl.glDeleteShader(s);
        }
        gl.glLinkProgram(p);
        int[] ok = new int[1];
        gl.glGetProgramiv(p, GL_LINK_STATUS, ok);
        if (ok[0] != GL_TRUE)
            throw new IllegalStateException("bench program: " + gl.glGetProgramInfoLog(p, 4096));
        return p;
    }
}
