package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.function.BiConsumer;
import java.util.function.Consumer;
import java.util.function.Function;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * The context requests of GLCapabilities, each with what GL must report for
 * it, run on contexts that a test makes (offscreen or on a window).
 */
final class Requests {
    static final int GL_MAJOR_VERSION = 0x821B, GL_MINOR_VERSION = 0x821C, GL_CONTEXT_FLAGS = 0x821E,
            GL_CONTEXT_PROFILE_MASK = 0x9126, GL_RESET_NOTIFICATION_STRATEGY = 0x8256,
            GL_LOSE_CONTEXT_ON_RESET = 0x8252, GL_SAMPLES = 0x80A9, GL_INVALID_OPERATION = 0x0502,
            GL_DEBUG_TYPE_ERROR = 0x824C, GL_FRAMEBUFFER = 0x8D40, GL_BACK_LEFT = 0x0402,
            GL_COLOR_ENCODING = 0x8210, GL_SRGB = 0x8C40, GL_FRAMEBUFFER_SRGB = 0x8DB9, GL_DRAW_BUFFER = 0x0C01,
            GL_FRONT_LEFT = 0x0400, GL_BACK = 0x0405;

    final String name;
    final Consumer<GLCapabilities> ask;
    final BiConsumer<GL46, GLContext> check;

    private Requests(String name, Consumer<GLCapabilities> ask, BiConsumer<GL46, GLContext> check) {
        this.name = name;
        this.ask = ask;
        this.check = check;
    }

    static int get(GL46 gl, int pname) {
        int[] v = {-1};
        gl.glGetIntegerv(pname, v);
        return v[0];
    }

    /** Every request of the context fields. */
    static List<Requests> all() {
        List<Requests> r = new ArrayList<>();
        r.add(new Requests("3.3 core", c -> {
            c.majorVersion = 3;
            c.minorVersion = 3;
            c.profile = GLCapabilities.PROFILE_CORE;
        }, (gl, ctx) -> {
            assertTrue((get(gl, GL_CONTEXT_PROFILE_MASK) & 1) != 0);
            assertTrue(get(gl, GL_MAJOR_VERSION) * 10 + get(gl, GL_MINOR_VERSION) >= 33);
            gl.glBegin(0x0004);
            assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        }));
        r.add(new Requests("4.5 compatibility", c -> {
            c.majorVersion = 4;
            c.minorVersion = 5;
            c.profile = GLCapabilities.PROFILE_COMPATIBILITY;
        }, (gl, ctx) -> {
            assertTrue((get(gl, GL_CONTEXT_PROFILE_MASK) & 2) != 0);
            assertEquals(45, get(gl, GL_MAJOR_VERSION) * 10 + get(gl, GL_MINOR_VERSION));
        }));
        r.add(new Requests("debug", c -> c.debug = true, (gl, ctx) -> {
            assertTrue((get(gl, GL_CONTEXT_FLAGS) & 2) != 0);
            List<Integer> types = new ArrayList<>();
            gl.glDebugMessageCallback((source, type, id, severity, text) -> types.add(type));
            gl.glEnable(0x1234);  // not an enum: a debug context says so with no glEnable(GL_DEBUG_OUTPUT)
            gl.glDebugMessageCallback(null);
            assertTrue(types.contains(GL_DEBUG_TYPE_ERROR), types.toString());
            gl.glGetError();
        }));
        r.add(new Requests("robust", c -> c.robust = true, (gl, ctx) -> {
            assertTrue((get(gl, GL_CONTEXT_FLAGS) & 4) != 0);
            assertEquals(GL_LOSE_CONTEXT_ON_RESET, get(gl, GL_RESET_NOTIFICATION_STRATEGY));
        }));
        r.add(new Requests("no-error", c -> c.noError = true, (gl, ctx) -> assertTrue((get(gl, GL_CONTEXT_FLAGS) & 8) != 0)));
        r.add(new Requests("sRGB", c -> c.sRGB = true, (gl, ctx) -> {
            // A linear half is stored as sRGB 188 while GL_FRAMEBUFFER_SRGB is enabled.
            gl.glEnable(GL_FRAMEBUFFER_SRGB);
            gl.glClearColor(0.5f, 0.5f, 0.5f, 1);
            gl.glClear(0x4000);
            byte[] px = new byte[4];
            gl.glReadPixels(0, 0, 1, 1, 0x1908, 0x1401, px);
            gl.glDisable(GL_FRAMEBUFFER_SRGB);
            assertEquals(188, px[0] & 0xFF);
        }));
        r.add(new Requests("4 samples", c -> c.samples = 4, (gl, ctx) -> {
                assertEquals(4, get(gl, GL_SAMPLES));
                assertTrue(resolvedEdgePixels(gl, ctx) >= 8, "edge pixels with resolved coverage");
            }));
        return r;
    }

    /**
     * Draws a white triangle on black over 32 x 32 pixels and counts the
     * pixels that the context's readback gives between black and white: only
     * coverage resolved from several samples gives them.
     */
    static int resolvedEdgePixels(GL46 gl, GLContext ctx) {
        gl.glViewport(0, 0, 32, 32);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(0x4000);
        gl.glColor3f(1, 1, 1);
        gl.glBegin(0x0004);
        gl.glVertex2f(-1, -1);
        gl.glVertex2f(1, -1);
        gl.glVertex2f(-1, 0.3f);
        gl.glEnd();
        byte[] px = new byte[32 * 32 * 4];
        int buffer = ctx.getCapabilities().isDoubleBuffered() ? GL_BACK : 0x0404;
        ctx.tvoReadPixelGL2AWT(32, 0, 0, 0, 0, 32, 32, 0x1908, 0x1401, buffer, px);
        int between = 0;
        for (int i = 0; i < 32 * 32; i++) {
            int red = px[i * 4] & 0xFF;
            if (red > 0 && red < 255)
                between++;
        }
        return between;
    }

    /** The written-back fields against what GL reports for the current context. */
    static void assertWrittenBackAsGLReports(GL46 gl, GLContext ctx) {
        GLCapabilities c = ctx.getCapabilities();
        assertEquals(get(gl, GL_MAJOR_VERSION), c.majorVersion);
        assertEquals(get(gl, GL_MINOR_VERSION), c.minorVersion);
        assertEquals(c.majorVersion, ctx.getGLMajorVersion());
        assertEquals(c.minorVersion, ctx.getGLMinorVersion());
        int mask = get(gl, GL_CONTEXT_PROFILE_MASK), flags = get(gl, GL_CONTEXT_FLAGS);
        assertEquals((mask & 1) != 0 ? GLCapabilities.PROFILE_CORE : (mask & 2) != 0
                ? GLCapabilities.PROFILE_COMPATIBILITY : GLCapabilities.PROFILE_ANY, c.profile);
        assertEquals((mask & 1) != 0, ctx.isCoreProfile());
        assertEquals((flags & 2) != 0, c.debug);
        assertEquals((flags & 1) != 0, c.forwardCompatible);
        assertEquals((flags & 4) != 0 && get(gl, GL_RESET_NOTIFICATION_STRATEGY) == GL_LOSE_CONTEXT_ON_RESET,
                c.robust);
        assertEquals((flags & 8) != 0, c.noError);
        assertEquals(get(gl, GL_SAMPLES), c.samples);
        int draw = get(gl, GL_DRAW_BUFFER);
        int[] encoding = {0};
        gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, draw == GL_BACK ? GL_BACK_LEFT : GL_FRONT_LEFT,
                GL_COLOR_ENCODING, encoding);
        assertEquals(encoding[0] == GL_SRGB, c.sRGB);
        assertEquals(0, gl.glGetError());
    }

    /**
     * Opens a context for each request, checks it and what was written back,
     * and destroys it. The context is current after open.
     */
    static void runAll(GL46 gl, Function<GLCapabilities, GLContext> make) {
        for (Requests q : all()) {
            GLCapabilities caps = new GLCapabilities();
            q.ask.accept(caps);
            GLContext ctx = make.apply(caps);
            assertTrue(ctx.open(), q.name);
            try {
                assertWrittenBackAsGLReports(gl, ctx);
                q.check.accept(gl, ctx);
                assertEquals(0, ctx.getResetStatus(), q.name);
            } catch (AssertionError e) {
                throw new AssertionError(q.name + ": " + e.getMessage(), e);
            } finally {
                ctx.free();
                assertTrue(ctx.destroy());
            }
            assertFalse(ctx.isCoreProfile());
            assertEquals(0, ctx.getGLMajorVersion());
        }
    }

    /** Two contexts of different versions and profiles share a texture. */
    static void assertShared(GL46 gl, Function<GLCapabilities, GLContext> make) {
        GLCapabilities plain = new GLCapabilities();
        GLContext a = make.apply(plain);
        assertTrue(a.open());
        int[] t = new int[1];
        gl.glGenTextures(1, t);
        gl.glBindTexture(0x0DE1, t[0]);
        a.free();
        GLCapabilities core = new GLCapabilities();
        core.majorVersion = 3;
        core.minorVersion = 3;
        core.profile = GLCapabilities.PROFILE_CORE;
        core.debug = true;
        GLContext b = make.apply(core);
        b.shareWith(a);
        assertTrue(b.open());
        assertTrue(b.isCoreProfile());
        assertTrue(gl.glIsTexture(t[0]));
        b.free();
        GLCapabilities robust = new GLCapabilities();
        robust.robust = true;
        GLContext c = make.apply(robust);
        c.shareWith(a);
        assertFalse(c.open(), "one reset strategy per share group");
        assertTrue(b.destroy());
        assertTrue(a.destroy());
    }
}
