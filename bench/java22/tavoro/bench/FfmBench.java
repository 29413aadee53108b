package tavoro.bench;

import java.lang.foreign.FunctionDescriptor;
import java.lang.foreign.Linker;
import java.lang.foreign.MemorySegment;
import java.lang.foreign.SymbolLookup;
import java.lang.foreign.ValueLayout;
import java.lang.invoke.MethodHandle;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.file.Path;

import tavoro.GL46;
import tavoro.GLFuncZekJNInf;
import tavoro.GLContext;

/**
 * GL46 through java.lang.foreign (Java 22 and later) beside the plain
 * build's JNI class GLFuncZekJNInf, in one JVM on one context: scalars, the
 * array forms beside the direct-buffer forms, the empty critical downcalls of
 * the same shapes as the floor, and C's loops.
 */
public final class FfmBench {
    static final int GL_POINTS = 0, GL_RASTERIZER_DISCARD = 0x8C89, GL_VIEWPORT = 0x0BA2,
            GL_ARRAY_BUFFER = 0x8892, GL_DYNAMIC_DRAW = 0x88E8;
    static final int PER_BATCH = 1000, UPDATE_BYTES = 64;

    private FfmBench() {
    }

    /** The floors' handles, constants as GL46's are (the bench library is loaded by then). */
    static final class Floors {
        static final Linker LINKER = Linker.nativeLinker();
        static final SymbolLookup LOOKUP = SymbolLookup.loaderLookup();
        static final Linker.Option CRITICAL = Linker.Option.critical(true);
        static final MethodHandle EMPTY4F = LINKER.downcallHandle(empty(LOOKUP, "bench_ptr4f"),
                FunctionDescriptor.ofVoid(ValueLayout.JAVA_FLOAT, ValueLayout.JAVA_FLOAT, ValueLayout.JAVA_FLOAT,
                        ValueLayout.JAVA_FLOAT), CRITICAL);
        static final MethodHandle EMPTY3F = LINKER.downcallHandle(empty(LOOKUP, "bench_ptr3f"),
                FunctionDescriptor.ofVoid(ValueLayout.JAVA_FLOAT, ValueLayout.JAVA_FLOAT, ValueLayout.JAVA_FLOAT),
                CRITICAL);
        static final MethodHandle EMPTY_IV = LINKER.downcallHandle(empty(LOOKUP, "bench_ptr_iv"),
                FunctionDescriptor.ofVoid(ValueLayout.JAVA_INT, ValueLayout.ADDRESS), CRITICAL);
    }

    /** The empty function an exported pointer of the bench library holds. */
    static MemorySegment empty(SymbolLookup lookup, String pointer) {
        return lookup.find(pointer).get().reinterpret(ValueLayout.ADDRESS.byteSize()).get(ValueLayout.ADDRESS, 0);
    }

    public static void main(String[] args) throws Throwable {
        Path out = Path.of(args[0]);
        System.loadLibrary("TavoroZekTvoJNI13nf");
        Harness h = new Harness(TavoroBench.PEER);
        GL46 gl = new GL46();
        GLFuncZekJNInf jni = new GLFuncZekJNInf();
        Floor floor = new Floor();
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL library");
        TavoroBench.openContext(out);
        if (!GL46.frontEnd().equals("ffm")) {
            Harness.writeNote(out, TavoroBench.PEER, "GL46 through java.lang.foreign: front end is "
                    + GL46.frontEnd() + ", not measured");
            return;
        }
        Harness.writeNote(out, TavoroBench.PEER, "the ffm.* figures: one JVM of Java "
                + Runtime.version().feature() + ", GL46 through java.lang.foreign beside GLFuncZekJNInf (JNI)");

        // The floors: the bench library's empty C functions through critical downcalls.
        h.add("ffm.floor4f", n -> {
            try {
                for (int i = 0; i < n; i++)
                    Floors.EMPTY4F.invokeExact(i * 1e-6f, 0.5f, 0.25f, 1f);
            } catch (Throwable t) {
                throw new IllegalStateException(t);
            }
        });
        h.add("ffm.floor3f", n -> {
            try {
                for (int i = 0; i < n; i++)
                    Floors.EMPTY3F.invokeExact(i * 1e-3f, 0.5f, 0.25f);
            } catch (Throwable t) {
                throw new IllegalStateException(t);
            }
        });
        int[] four = new int[4];
        h.add("ffm.floor.iv", n -> {
            try {
                for (int i = 0; i < n; i++)
                    Floors.EMPTY_IV.invokeExact(GL_VIEWPORT, MemorySegment.ofArray(four));
            } catch (Throwable t) {
                throw new IllegalStateException(t);
            }
        });
        h.add("ffm.empty4f", n -> {
            for (int i = 0; i < n; i++)
                floor.empty4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.addTimed("ffm.c.indirect3f", CRef::indirect3f, 1, Integer.MAX_VALUE);

        // Scalars.
        h.add("ffm.color4f", n -> {
            for (int i = 0; i < n; i++)
                gl.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.add("ffm.jni.color4f", n -> {
            for (int i = 0; i < n; i++)
                jni.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.addTimed("ffm.c.color4f", CRef::color4f, 1, Integer.MAX_VALUE);
        h.add("ffm.vertex3f.discard", n -> {
            gl.glEnable(GL_RASTERIZER_DISCARD);
            for (int b = 0; b < n; b++) {
                gl.glBegin(GL_POINTS);
                for (int i = 0; i < PER_BATCH; i++)
                    gl.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                gl.glEnd();
            }
            gl.glDisable(GL_RASTERIZER_DISCARD);
        }, PER_BATCH, Integer.MAX_VALUE);
        h.add("ffm.jni.vertex3f.discard", n -> {
            jni.glEnable(GL_RASTERIZER_DISCARD);
            for (int b = 0; b < n; b++) {
                jni.glBegin(GL_POINTS);
                for (int i = 0; i < PER_BATCH; i++)
                    jni.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                jni.glEnd();
            }
            jni.glDisable(GL_RASTERIZER_DISCARD);
        }, PER_BATCH, Integer.MAX_VALUE);
        h.addTimed("ffm.c.vertex3f.discard", n -> {
            gl.glEnable(GL_RASTERIZER_DISCARD);
            long t = CRef.vertex3f(n, PER_BATCH);
            gl.glDisable(GL_RASTERIZER_DISCARD);
            return t;
        }, PER_BATCH, Integer.MAX_VALUE);

        // glGetIntegerv(GL_VIEWPORT): int[4], a direct IntBuffer, JNI's int[4], C.
        IntBuffer direct = ByteBuffer.allocateDirect(16).order(ByteOrder.nativeOrder()).asIntBuffer();
        int[] viewport = new int[4];
        h.add("ffm.getIntegerv.array", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Harness.sink = sum;
        });
        h.add("ffm.getIntegerv.direct", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, direct);
                sum += direct.get(2);
            }
            Harness.sink = sum;
        });
        h.add("ffm.jni.getIntegerv.array", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                jni.glGetIntegerv(GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Harness.sink = sum;
        });
        h.addTimed("ffm.c.getIntegerv", CRef::getIntegerv, 1, Integer.MAX_VALUE);

        // glUniformMatrix4fv from float[16] and from a direct FloatBuffer, on a program's mat4.
        int program = Gl46Bench.program(gl, "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                + "uniform mat4 m;\nvoid main() { gl_Position = m * vec4(position, 1.0); }\n", Gl46Bench.FRAGMENT);
        int m = gl.glGetUniformLocation(program, "m");
        float[] matrix = new float[16];
        FloatBuffer matrixBuffer = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder()).asFloatBuffer();
        h.add("ffm.uniformMatrix4fv.array", n -> {
            gl.glUseProgram(program);
            for (int i = 0; i < n; i++) {
                matrix[0] = i;
                gl.glUniformMatrix4fv(m, 1, false, matrix);
            }
            gl.glUseProgram(0);
        });
        h.add("ffm.uniformMatrix4fv.direct", n -> {
            gl.glUseProgram(program);
            for (int i = 0; i < n; i++) {
                matrixBuffer.put(0, i);
                gl.glUniformMatrix4fv(m, 1, false, matrixBuffer);
            }
            gl.glUseProgram(0);
        });

        // glBufferSubData of 64 bytes from float[16] and from a direct ByteBuffer.
        int[] names = new int[1];
        gl.glGenBuffers(1, names);
        gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, UPDATE_BYTES, new float[UPDATE_BYTES / 4], GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        float[] floats = new float[UPDATE_BYTES / 4];
        ByteBuffer bytes = ByteBuffer.allocateDirect(UPDATE_BYTES).order(ByteOrder.nativeOrder());
        h.add("ffm.bufferSubData.array", n -> {
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            for (int i = 0; i < n; i++)
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, UPDATE_BYTES, floats);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        });
        h.add("ffm.bufferSubData.direct", n -> {
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            for (int i = 0; i < n; i++)
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, UPDATE_BYTES, bytes);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        });

        h.run();
        if (gl.glGetError() != 0)
            throw new IllegalStateException("GL error after the ffm figures");
        h.write(out);
    }
}
