package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Function;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * glReadPixels of a multisampled offscreen context reads resolved pixels,
 * as tvoReadPixelGL2AWT does, through every surface; a framebuffer object of
 * the program's is read as it is, and no binding or state moves.
 */
class MultisampledReadbackTest {
    static final int N = 32, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_BACK = 0x0405,
            GL_READ_FRAMEBUFFER = 0x8CA8, GL_DRAW_FRAMEBUFFER = 0x8CA9, GL_FRAMEBUFFER = 0x8D40,
            GL_READ_FRAMEBUFFER_BINDING = 0x8CAA, GL_DRAW_FRAMEBUFFER_BINDING = 0x8CA6,
            GL_RENDERBUFFER = 0x8D41, GL_RENDERBUFFER_BINDING = 0x8CA7, GL_COLOR_ATTACHMENT0 = 0x8CE0,
            GL_RGBA8 = 0x8058, GL_SCISSOR_TEST = 0x0C11, GL_SCISSOR_BOX = 0x0C10, GL_READ_BUFFER = 0x0C02,
            GL_PIXEL_PACK_BUFFER = 0x88EB, GL_STREAM_READ = 0x88E1, GL_NONE = 0, GL_INVALID_OPERATION = 0x0502,
            GL_MAX_RENDERBUFFER_SIZE = 0x84E8;
    static GL46 gl;
    static GLContext ctx;
    // The triangle as tvoReadPixelGL2AWT reads it: resolved.
    static byte[] resolved;

    @BeforeAll
    static void open() throws Exception {
        Gl.load();
        gl = new GL46();
        GLCapabilities caps = new GLCapabilities();
        caps.samples = 4;
        ctx = new GLContext(N, N, caps);
        assertTrue(ctx.open());
        assertTrue(Requests.resolvedEdgePixels(gl, ctx) >= 8, "the triangle's edge resolved");
        resolved = new byte[N * N * 4];
        ctx.tvoReadPixelGL2AWT(N, 0, 0, 0, 0, N, N, GL_RGBA, GL_UNSIGNED_BYTE, GL_BACK, resolved);
    }

    @AfterAll
    static void close() {
        ctx.free();
        assertTrue(ctx.destroy());
    }

    static int get(int pname) {
        return Requests.get(gl, pname);
    }

    static byte[] bytes(ByteBuffer b) {
        byte[] out = new byte[b.remaining()];
        b.duplicate().get(out);
        return out;
    }

    static byte[] bytes(int[] a) {
        ByteBuffer b = ByteBuffer.allocate(a.length * 4).order(ByteOrder.nativeOrder());
        b.asIntBuffer().put(a);
        return b.array();
    }

    /** The rows and columns of a rectangle of the resolved image. */
    static byte[] resolvedPart(int x, int y, int w, int h) {
        byte[] out = new byte[w * h * 4];
        for (int row = 0; row < h; row++)
            System.arraycopy(resolved, ((y + row) * N + x) * 4, out, row * w * 4, w * 4);
        return out;
    }

    /** The design's class's glReadPixels into an int[], called by its name in this build. */
    static int[] designReadInts(int x, int y, int w, int h) throws Exception {
        Object design = TestLibrary.newGL();
        int[] out = new int[w * h];
        for (Method m : design.getClass().getMethods())
            if (m.getName().equals("glReadPixels") && m.getParameterTypes()[6] == int[].class) {
                m.invoke(design, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
                return out;
            }
        throw new NoSuchMethodException("glReadPixels(..., int[])");
    }

    /** Every surface's read of a rectangle, as the bytes GL wrote. */
    static Map<String, Function<int[], byte[]>> reads() {
        Map<String, Function<int[], byte[]>> r = new LinkedHashMap<>();
        r.put("design's class, int[]", q -> {
            try {
                return bytes(designReadInts(q[0], q[1], q[2], q[3]));
            } catch (Exception e) {
                throw new AssertionError(e);
            }
        });
        r.put("GL46, byte[]", q -> {
            byte[] out = new byte[q[2] * q[3] * 4];
            gl.glReadPixels(q[0], q[1], q[2], q[3], GL_RGBA, GL_UNSIGNED_BYTE, out);
            return out;
        });
        r.put("GL46, direct buffer", q -> {
            ByteBuffer out = ByteBuffer.allocateDirect(q[2] * q[3] * 4);
            gl.glReadPixels(q[0], q[1], q[2], q[3], GL_RGBA, GL_UNSIGNED_BYTE, out);
            return bytes(out);
        });
        r.put("GL46, glReadnPixels into int[]", q -> {
            int[] out = new int[q[2] * q[3]];
            gl.glReadnPixels(q[0], q[1], q[2], q[3], GL_RGBA, GL_UNSIGNED_BYTE, out.length * 4, out);
            return bytes(out);
        });
        r.put("GL46, glReadnPixels into a direct buffer", q -> {
            ByteBuffer out = ByteBuffer.allocateDirect(q[2] * q[3] * 4);
            gl.glReadnPixels(q[0], q[1], q[2], q[3], GL_RGBA, GL_UNSIGNED_BYTE, out.capacity(), out);
            return bytes(out);
        });
        r.put("GL46, into a pixel pack buffer", q -> {
            int[] pbo = new int[1];
            gl.glGenBuffers(1, pbo);
            gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo[0]);
            gl.glBufferData(GL_PIXEL_PACK_BUFFER, q[2] * q[3] * 4L, (java.nio.Buffer) null, GL_STREAM_READ);
            gl.glReadPixels(q[0], q[1], q[2], q[3], GL_RGBA, GL_UNSIGNED_BYTE, 0L);
            byte[] out = new byte[q[2] * q[3] * 4];
            gl.glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, out.length, out);
            gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            gl.glDeleteBuffers(1, pbo);
            return out;
        });
        return r;
    }

    /** A single-sampled framebuffer object of the program's, cleared green, bound to both targets. */
    static int[] greenFramebuffer() {
        int[] fbo = new int[1], rb = new int[1];
        gl.glGenRenderbuffers(1, rb);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, N, N);
        gl.glGenFramebuffers(1, fbo);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        gl.glClearColor(0, 1, 0, 1);
        gl.glClear(0x4000);
        gl.glClearColor(0, 0, 0, 1);
        return new int[] {fbo[0], rb[0]};
    }

    static void deleteFramebuffer(int[] made) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.glDeleteFramebuffers(1, new int[] {made[0]});
        gl.glDeleteRenderbuffers(1, new int[] {made[1]});
    }

    @Test
    void everySurfaceReadsTheResolvedPixelsAndLeavesTheStateAsItWas() {
        int[] box = new int[4];
        // A scissor box that would cut a blit the resolve does not disable.
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, 1, 1);
        int[][] rectangles = {{0, 0, N, N}, {5, 3, 17, 11}, {N - 1, N - 1, 1, 1}};
        // Drawn to the default framebuffer, then to a framebuffer object of the
        // program's (whose GL_SAMPLE_BUFFERS is 0) while the default one is read.
        int[] drawn = greenFramebuffer();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        try {
            for (int draw : new int[] {0, drawn[0]}) {
                gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
                for (Map.Entry<String, Function<int[], byte[]>> read : reads().entrySet())
                    for (int[] q : rectangles) {
                        String what = read.getKey() + " at " + q[0] + "," + q[1] + " " + q[2] + "x" + q[3]
                                + ", drawing to " + draw;
                        assertArrayEquals(resolvedPart(q[0], q[1], q[2], q[3]), read.getValue().apply(q), what);
                        assertEquals(0, gl.glGetError(), what);
                        assertEquals(0, get(GL_READ_FRAMEBUFFER_BINDING), what);
                        assertEquals(draw, get(GL_DRAW_FRAMEBUFFER_BINDING), what);
                        assertEquals(0, get(GL_RENDERBUFFER_BINDING), what);
                        assertEquals(GL_BACK, get(GL_READ_BUFFER), what);
                        assertTrue(gl.glIsEnabled(GL_SCISSOR_TEST), what);
                        gl.glGetIntegerv(GL_SCISSOR_BOX, box);
                        assertArrayEquals(new int[] {0, 0, 1, 1}, box, what);
                    }
            }
        } finally {
            deleteFramebuffer(drawn);
            gl.glDisable(GL_SCISSOR_TEST);
            gl.glScissor(0, 0, N, N);
        }
    }

    @Test
    void aFramebufferObjectOfTheProgramsIsReadAsItIs() {
        int[] made = greenFramebuffer();
        int[] fbo = {made[0]}, rb = {made[1]};
        // Read from the program's object, drawn to the default framebuffer.
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        byte[] green = new byte[N * N * 4];
        for (int i = 0; i < N * N; i++) {
            green[i * 4 + 1] = (byte) 255;
            green[i * 4 + 3] = (byte) 255;
        }
        try {
            for (Map.Entry<String, Function<int[], byte[]>> read : reads().entrySet()) {
                assertArrayEquals(green, read.getValue().apply(new int[] {0, 0, N, N}), read.getKey());
                assertEquals(0, gl.glGetError(), read.getKey());
                assertEquals(fbo[0], get(GL_READ_FRAMEBUFFER_BINDING), read.getKey());
                assertEquals(0, get(GL_DRAW_FRAMEBUFFER_BINDING), read.getKey());
                assertEquals(rb[0], get(GL_RENDERBUFFER_BINDING), read.getKey());
            }
        } finally {
            deleteFramebuffer(made);
        }
    }

    @Test
    void readsTheResolveCannotCopyAreGLsOwn() {
        // No colour buffer to read: GL's refusal.
        gl.glReadBuffer(GL_NONE);
        byte[] out = new byte[4];
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        gl.glReadBuffer(GL_BACK);
        assertEquals(0, gl.glGetError());
        // A row wider than any renderbuffer: GL reads it without an error, and so does the library.
        int wide = get(GL_MAX_RENDERBUFFER_SIZE) + 1;
        gl.glReadPixels(0, 0, wide, 1, GL_RGBA, GL_UNSIGNED_BYTE, new byte[4 * wide]);
        assertEquals(0, gl.glGetError());
        assertEquals(0, get(GL_READ_FRAMEBUFFER_BINDING));
    }
}
