package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;

/** Offscreen contexts asked for by version, profile, flags and sRGB, with no X server. */
class ContextAttribsTest {
    static GL46 gl;

    @BeforeAll
    static void load() throws Exception {
        Gl.load();
        gl = new GL46();
    }

    @Test
    void eachRequestGetsWhatGLReportsAndTheFieldsSayIt() {
        Requests.runAll(gl, caps -> new GLContext(32, 32, caps));
    }

    @Test
    void contextsOfDifferentAttributesShare() {
        Requests.assertShared(gl, caps -> new GLContext(32, 32, caps));
    }

    @Test
    void aContextThatAsksForNothingGetsItsFieldsWrittenBackToo() {
        GLCapabilities caps = new GLCapabilities();
        assertFalse(caps.asksForContextAttributes());
        GLContext ctx = new GLContext(16, 16, caps);
        assertTrue(ctx.open());
        Requests.assertWrittenBackAsGLReports(gl, ctx);
        assertTrue(ctx.getGLMajorVersion() >= 1);
        assertFalse(ctx.setSwapInterval(0), "an offscreen context swaps nothing");
        ctx.free();
        assertFalse(ctx.setSwapInterval(0));
        assertTrue(ctx.destroy());
    }

    @Test
    void misuseThrowsAndImpossibleRequestsSayWhy() throws Exception {
        GLCapabilities caps = new GLCapabilities();
        caps.profile = 7;
        assertThrows(IllegalArgumentException.class, () -> new GLContext(16, 16, caps).open());
        caps.profile = GLCapabilities.PROFILE_ANY;
        caps.samples = -1;
        assertThrows(IllegalArgumentException.class, () -> new GLContext(16, 16, caps).open());
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        assertThrows(IllegalArgumentException.class, () -> ctx.setSwapInterval(-1));

        ChildProcess c = ChildProcess.run("impossible", "9", "9", "1");
        assertEquals(0, c.status, c.out + c.err);
        assertTrue(c.err.contains("GL 9.9 core profile requested; the driver offers at most 4.5\n"), c.err);
        assertTrue(c.out.contains("open: false\nfields: GL 9.9, profile 1\n"), c.out);
    }
}
