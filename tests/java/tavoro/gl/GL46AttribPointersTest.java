package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.ref.WeakReference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/** A direct buffer GL holds as a vertex attribute pointer stays reachable until the pointer is set again. */
class GL46AttribPointersTest {
    GLContext ctx;
    GL46 gl;

    @BeforeEach
    void open() {
        TestLibrary.useMachineGL();
        ctx = new GLContext(16, 16, new GLCapabilities());
        assertTrue(ctx.open());
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);
        gl = new GL46();
    }

    @AfterEach
    void close() {
        ctx.free();
        ctx.destroy();
    }

    @Test
    void aKeptDirectBufferLivesUntilThePointerIsSetAgain() throws Exception {
        WeakReference<ByteBuffer> held = keep(gl);
        collect(held, 3);
        assertNotNull(held.get(), "GL still reads the buffer, the library keeps it");
        int[] vbo = new int[1];
        gl.glGenBuffers(1, vbo);
        gl.glBindBuffer(GL46.GL_ARRAY_BUFFER, vbo[0]);
        gl.glVertexAttribPointer(1, 3, GL46.GL_FLOAT, false, 0, 0L);
        assertEquals(0, gl.glGetError());
        collect(held, 20);
        assertNull(held.get(), "set again, the pointer lets the buffer go");
        gl.glBindBuffer(GL46.GL_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(1, vbo);
    }

    @Test
    void aPointerGLRefusesLeavesTheKeptBufferHeld() throws Exception {
        WeakReference<ByteBuffer> held = keep(gl);
        WeakReference<ByteBuffer> refused = refuse(gl);
        assertEquals(GL46.GL_INVALID_VALUE, gl.glGetError());
        collect(refused, 20);
        assertNull(refused.get(), "GL did not take the second buffer");
        collect(held, 3);
        assertNotNull(held.get(), "GL still reads the first");
    }

    @Test
    void aDestroyedContextLetsItsKeptBuffersGo() throws Exception {
        WeakReference<ByteBuffer> held = keep(gl);
        ctx.free();
        ctx.destroy();
        collect(held, 20);
        assertNull(held.get(), "the context is gone, and GL with it");
        ctx = new GLContext(16, 16, new GLCapabilities());  // for close()
        assertTrue(ctx.open());
    }

    static WeakReference<ByteBuffer> refuse(GL46 gl) {
        ByteBuffer b = ByteBuffer.allocateDirect(4096).order(ByteOrder.nativeOrder());
        gl.glVertexAttribPointer(1, 5, GL46.GL_FLOAT, false, 0, b);  // size 5: GL_INVALID_VALUE
        return new WeakReference<>(b);
    }

    static WeakReference<ByteBuffer> keep(GL46 gl) {
        ByteBuffer b = ByteBuffer.allocateDirect(4096).order(ByteOrder.nativeOrder());
        gl.glVertexAttribPointer(1, 3, GL46.GL_FLOAT, false, 0, b);
        long[] at = new long[1];
        gl.glGetVertexAttribPointerv(1, GL46.GL_VERTEX_ATTRIB_ARRAY_POINTER, at);
        assertTrue(at[0] != 0, "GL holds the buffer's address");
        return new WeakReference<>(b);
    }

    static void collect(WeakReference<?> ref, int rounds) throws InterruptedException {
        for (int i = 0; i < rounds && ref.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
    }
}
