package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.ReadOnlyBufferException;
import java.util.function.BiConsumer;
import java.util.function.Function;

import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.context.ChildProcess;
import tavoro.test.TestLibrary;

/**
 * Buffers GL writes into, against Mesa: a read-only one is refused before GL
 * is called and keeps its bytes, where a writable one of the same kind is
 * written; GL may still read a read-only one.
 */
class GL46ReadOnlyBuffersTest {
    static final byte SENTINEL = 0x5A;

    record Out(String function, String argument, int bytes, Function<ByteBuffer, Buffer> view,
               BiConsumer<GL46, Buffer> call) {}

    static ByteBuffer sentinels(int bytes) {
        ByteBuffer b = ByteBuffer.allocateDirect(bytes).order(ByteOrder.nativeOrder());
        for (int i = 0; i < bytes; i++)
            b.put(i, SENTINEL);
        return b;
    }

    static boolean untouched(ByteBuffer b) {
        for (int i = 0; i < b.capacity(); i++)
            if (b.get(i) != SENTINEL)
                return false;
        return true;
    }

    @Test
    void everyKindOfOutputRefusesAReadOnlyBuffer() {
        TestLibrary.useMachineGL();
        GLContext ctx = new GLContext(4, 4, new GLCapabilities());
        assertTrue(ctx.open());
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);
        GL46 gl = new GL46();
        gl.glClearColor(1, 0, 0, 1);
        gl.glClear(GL46.GL_COLOR_BUFFER_BIT);
        byte[] data = new byte[16];
        for (int i = 0; i < data.length; i++)
            data[i] = (byte) (i + 1);
        int[] id = new int[1];
        gl.glGenTextures(1, id);
        gl.glBindTexture(GL46.GL_TEXTURE_2D, id[0]);
        gl.glTexImage2D(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, 2, 2, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, data);
        gl.glGenBuffers(1, id);
        int buffer = id[0];
        gl.glBindBuffer(GL46.GL_COPY_READ_BUFFER, buffer);
        gl.glBufferData(GL46.GL_COPY_READ_BUFFER, 16, data, GL46.GL_STATIC_READ);
        gl.glGenQueries(1, id);
        int query = id[0];
        gl.glBeginQuery(GL46.GL_SAMPLES_PASSED, query);
        gl.glEndQuery(GL46.GL_SAMPLES_PASSED);
        gl.glCreateTransformFeedbacks(1, id);
        int feedback = id[0];
        assertEquals(0, gl.glGetError());
        Function<ByteBuffer, Buffer> bytes = b -> b, ints = ByteBuffer::asIntBuffer;
        Out[] outs = {
            new Out("glReadPixels", "pixels", 64, bytes,
                (g, b) -> g.glReadPixels(0, 0, 4, 4, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, b)),
            new Out("glGetIntegerv", "data", 16, ints, (g, b) -> g.glGetIntegerv(GL46.GL_VIEWPORT,
                (java.nio.IntBuffer) b)),
            new Out("glGetTexImage", "pixels", 16, bytes,
                (g, b) -> g.glGetTexImage(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, b)),
            new Out("glGetBufferSubData", "data", 16, bytes,
                (g, b) -> g.glGetBufferSubData(GL46.GL_COPY_READ_BUFFER, 0, 16, b)),
            new Out("glGetNamedBufferSubData", "data", 16, bytes,
                (g, b) -> g.glGetNamedBufferSubData(buffer, 0, 16, b)),
            new Out("glGetQueryObjectuiv", "params", 4, ints,
                (g, b) -> g.glGetQueryObjectuiv(query, GL46.GL_QUERY_RESULT, (java.nio.IntBuffer) b)),
            new Out("glGetTransformFeedbackiv", "param", 4, ints,
                (g, b) -> g.glGetTransformFeedbackiv(feedback, GL46.GL_TRANSFORM_FEEDBACK_PAUSED,
                    (java.nio.IntBuffer) b)),
        };
        for (Out o : outs) {
            ByteBuffer writable = sentinels(o.bytes());
            o.call().accept(gl, o.view().apply(writable));
            assertEquals(0, gl.glGetError(), o.function());
            assertTrue(!untouched(writable), o.function() + " wrote nothing into a writable buffer");
            ByteBuffer under = sentinels(o.bytes());
            Buffer readOnly = o.view().apply(under.asReadOnlyBuffer().order(ByteOrder.nativeOrder()));
            assertTrue(readOnly.isReadOnly());
            ReadOnlyBufferException e = assertThrows(ReadOnlyBufferException.class,
                () -> o.call().accept(gl, readOnly), o.function());
            assertEquals(o.function() + ": " + o.argument() + " is a read-only buffer", e.getMessage());
            assertTrue(untouched(under), o.function() + " wrote into a read-only buffer");
            assertEquals(0, gl.glGetError(), o.function() + " reached GL");
        }
        // GL reads a read-only buffer as any other.
        ByteBuffer source = sentinels(16);
        gl.glBufferSubData(GL46.GL_COPY_READ_BUFFER, 0, 16, source.asReadOnlyBuffer());
        ByteBuffer back = ByteBuffer.allocateDirect(16);
        gl.glGetBufferSubData(GL46.GL_COPY_READ_BUFFER, 0, 16, back);
        assertEquals(source, back);
        assertEquals(0, gl.glGetError());
        gl.glDeleteBuffers(1, new int[] {buffer});
        ctx.free();
        ctx.destroy();
    }

    /** A file mapped read-only, given to glReadPixels, in a VM of its own: it once crashed the VM. */
    @Test
    void aFileMappedReadOnlyIsRefusedWithAndWithoutJniChecks() throws Exception {
        for (boolean checkJni : new boolean[] {true, false}) {
            ChildProcess child = ChildProcess.run(ReadOnlyMappedChild.class, checkJni);
            assertEquals(0, child.status, "-Xcheck:jni " + checkJni + ": " + child.out + child.err);
            assertTrue(child.out.contains("refused: glReadPixels: pixels is a read-only buffer"), child.out);
            assertTrue(child.out.contains("file unchanged"), child.out);
        }
    }
}
