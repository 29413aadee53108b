package tavoro.gl;

import static tavoro.GL46.*;

import java.nio.ByteBuffer;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * Runs in a child JVM: uses a mapped view after GL let go of the mapping,
 * where GL's own memory would crash the VM or take the writes. Prints what
 * GL holds afterwards.
 */
public final class MappedViewChild {
    /** Big enough that the driver's memory is returned to the system when freed. */
    static final int SIZE = 8 << 20;

    public static void main(String[] args) {
        String mode = args[0];
        if (args.length > 1 && args[1].equals("raw"))
            System.setProperty("tavoro.rawMappedBuffers", "true");
        TestLibrary.useMachineGL();
        GL46 gl = new GL46();
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        if (!ctx.open())
            System.exit(3);
        int[] id = new int[1];
        gl.glGenBuffers(1, id);
        gl.glBindBuffer(GL_ARRAY_BUFFER, id[0]);
        if (mode.equals("persistent")) {
            persistent(gl);
            return;
        }
        gl.glBufferData(GL_ARRAY_BUFFER, SIZE, (java.nio.Buffer) null, GL_STATIC_DRAW);
        ByteBuffer view = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, SIZE, GL_MAP_WRITE_BIT);
        view.put(0, (byte) 7);
        switch (mode) {
        case "unmap":
            gl.glUnmapBuffer(GL_ARRAY_BUFFER);
            break;
        case "delete":
            gl.glDeleteBuffers(1, id);
            break;
        case "destroy":
            ctx.free();
            ctx.destroy();
            break;
        default:
            System.exit(2);
        }
        for (int i = 0; i < SIZE; i += 4096)
            view.put(i, (byte) 0x5A);
        view.put(SIZE - 1, (byte) 0x5A);
        if (mode.equals("unmap")) {
            ByteBuffer back = ByteBuffer.allocateDirect(1);
            gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 1, back);
            System.out.println("GL holds " + back.get(0));
        }
        System.out.println("still running, view reads " + view.get(0));
        System.out.println("GL error " + gl.glGetError());
    }

    /** A persistent coherent map: GL's own memory, opted in. */
    static void persistent(GL46 gl) {
        int flags = GL_MAP_WRITE_BIT | GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        gl.glBufferStorage(GL_ARRAY_BUFFER, 64, (java.nio.Buffer) null, flags);
        ByteBuffer view;
        try {
            view = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, 64, flags);
        } catch (UnsupportedOperationException e) {
            System.out.println("refused: " + e.getMessage());
            int[] mapped = {-1};
            gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, mapped);
            System.out.println("mapped " + mapped[0]);
            return;
        }
        view.asFloatBuffer().put(3, 2.5f);
        gl.glMemoryBarrier(GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT);
        gl.glFinish();
        // While mapped: a persistent map lets GL read the buffer, and what it reads is the view's.
        float[] back = new float[4];
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16, back);
        System.out.println("GL reads " + back[3] + " while mapped, order " + view.order());
        System.out.println("unmap " + gl.glUnmapBuffer(GL_ARRAY_BUFFER) + ", GL error " + gl.glGetError());
    }
}
