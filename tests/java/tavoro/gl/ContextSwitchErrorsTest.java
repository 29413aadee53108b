package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;

import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * free(), makeCurrent() of another context and swap() with the program's own
 * framebuffer object bound: the library's calls leave no GL error and the
 * program's bindings as they were.
 */
class ContextSwitchErrorsTest extends MesaGL46Test {
    ContextSwitchErrorsTest() {
        super(32, 16);
    }

    private int framebuffer() {
        int[] rb = new int[1], fb = new int[1];
        gl.glGenRenderbuffers(1, rb);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 32, 16);
        gl.glGenFramebuffers(1, fb);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fb[0]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        return fb[0];
    }

    private void assertBound(int fb) {
        assertEquals(GL_NO_ERROR, gl.glGetError(), "an error the program did not make");
        int[] v = new int[1];
        gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, v);
        assertEquals(fb, v[0]);
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, v);
        assertEquals(fb, v[0]);
        gl.glGetIntegerv(GL_READ_BUFFER, v);
        assertEquals(GL_COLOR_ATTACHMENT0, v[0]);
    }

    @Test
    void freeAndMakeCurrentWithAFramebufferObjectBound() {
        int fb = framebuffer();
        assertTrue(ctx.swap());
        assertBound(fb);
        assertTrue(ctx.free());
        assertTrue(ctx.makeCurrent());
        assertBound(fb);

        // Another context made current lets go of this one, which copies its pixels out.
        GLContext other = new GLContext(8, 8, new GLCapabilities());
        assertTrue(other.open());
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertTrue(other.free());
        assertTrue(ctx.makeCurrent());
        assertTrue(other.makeCurrent());
        assertTrue(other.free());
        assertTrue(other.destroy());
        assertTrue(ctx.makeCurrent());
        assertBound(fb);
    }

    @Test
    void freeWithAFramebufferObjectBoundInACoreProfile() {
        GLCapabilities caps = new GLCapabilities();
        caps.majorVersion = 3;
        caps.minorVersion = 3;
        caps.profile = GLCapabilities.PROFILE_CORE;
        GLContext core = new GLContext(32, 16, caps);
        assertTrue(ctx.free());
        assertTrue(core.open());
        int fb = framebuffer();
        assertTrue(core.free());
        assertTrue(core.makeCurrent());
        assertBound(fb);
        assertTrue(core.free());
        assertTrue(core.destroy());
        assertTrue(ctx.makeCurrent());
    }
}
