package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Point;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.awt.GLCanvasFrame;

/** Window contexts asked for by version, profile, flags, samples and sRGB, under Xvfb. */
@Tag("x11")
class WindowContextAttribsTest {
    static GLCanvasFrame frame;
    static GL46 gl;
    static Point at;

    @BeforeAll
    static void show() throws Exception {
        Gl.load();
        gl = new GL46();
        assertTrue(GLContext.loadJAWT());
        long pid = ProcessHandle.current().pid();
        at = new Point((int) (pid % 12) * 100, (int) (pid / 12 % 9) * 110 + 40);
        frame = GLCanvasFrame.open("tavoro context attributes test", 32, 32, at.x, at.y);
        assertTrue(frame.canvas.isShowing());
    }

    @AfterAll
    static void close() {
        frame.close();
    }

    @Test
    void eachRequestGetsWhatGLReportsAndTheFieldsSayIt() throws Exception {
        // A window's pixel format is set once: each request gets a window of its own.
        List<GLCanvasFrame> frames = new ArrayList<>();
        try {
            Requests.runAll(gl, caps -> {
                try {
                    GLCanvasFrame f = GLCanvasFrame.open("tavoro context request", 32, 32, at.x, at.y);
                    frames.add(f);
                    return new GLContext(f.canvas, caps);
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
        } finally {
            for (GLCanvasFrame f : frames)
                f.close();
        }
    }

    @Test
    void aLaterContextTakesTheWindowsPixelFormatOrSaysWhyNot() throws Exception {
        GLCanvasFrame f = GLCanvasFrame.open("tavoro pixel format once", 32, 32, at.x, at.y);
        try {
            GLCapabilities multi = new GLCapabilities();
            multi.samples = 4;
            GLContext first = new GLContext(f.canvas, multi);
            assertTrue(first.open());
            first.free();
            assertTrue(first.destroy());
            GLCapabilities debug = new GLCapabilities();
            debug.debug = true;
            GLContext second = new GLContext(f.canvas, debug);
            assertTrue(second.open());
            assertEquals(4, second.getCapabilities().samples, "the window's multisampled format");
            assertEquals(multi.nativeVisualID, second.getCapabilities().nativeVisualID);
            second.free();
            assertTrue(second.destroy());
            GLCapabilities more = new GLCapabilities();
            more.samples = 8;
            assertFalse(new GLContext(f.canvas, more).open());
            // A context that asks for nothing chooses a single-sampled format the window cannot take now:
            // that open fails, the program goes on.
            assertFalse(new GLContext(f.canvas, new GLCapabilities()).open());
        } finally {
            f.close();
        }
    }

    @Test
    void contextsOfDifferentAttributesShare() {
        Requests.assertShared(gl, caps -> new GLContext(frame.canvas, caps));
    }

    @Test
    void anOffscreenContextCannotShareWithAWindowsOne() {
        GLContext window = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(window.open());
        window.free();
        GLCapabilities debug = new GLCapabilities();
        debug.debug = true;
        GLContext offscreen = new GLContext(16, 16, debug);
        offscreen.shareWith(window);
        assertFalse(offscreen.open(), "EGL shares within one display only");
        assertEquals(0L, offscreen.getNativeContext());
        assertTrue(window.destroy());
    }

    @Test
    void theSwapIntervalIsSetWithTheContextCurrent() {
        GLContext ctx = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(ctx.open());
        assertTrue(ctx.setSwapInterval(0));
        assertTrue(ctx.setSwapInterval(1));
        ctx.free();
        assertFalse(ctx.setSwapInterval(0), "not current");
        assertTrue(ctx.makeCurrent());
        assertTrue(ctx.setSwapInterval(0));
        assertTrue(ctx.swap());
        ctx.free();
        assertTrue(ctx.destroy());
        assertFalse(ctx.setSwapInterval(0));
    }

    @Test
    void anImpossibleRequestFailsAndTheWindowTakesTheNextContext() {
        GLCapabilities caps = new GLCapabilities();
        caps.majorVersion = 9;
        caps.minorVersion = 9;
        caps.profile = GLCapabilities.PROFILE_CORE;
        GLContext refused = new GLContext(frame.canvas, caps);
        assertFalse(refused.open());
        assertEquals(0L, refused.getNativeContext());
        assertEquals(0, refused.getGLMajorVersion());
        GLContext next = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(next.open());
        next.free();
        assertTrue(next.destroy());
    }
}
