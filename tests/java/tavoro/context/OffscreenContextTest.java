package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.drawable.Win32SunJDK13GLDrawableFactory;

/** Offscreen contexts from Java, with no X server and AWT untouched. */
class OffscreenContextTest {
    @BeforeAll
    static void load() throws Exception {
        Gl.load();
    }

    @Test
    void rendersAndReadsBackIntoAnIntArray() throws Exception {
        GLCapabilities asked = new GLCapabilities();
        asked.buffer = 1;
        GLContext ctx = new GLContext(64, 48, asked);
        assertTrue(ctx.open());
        assertEquals(ctx.getHolder(), ctx.getWindowHandle());
        assertNotEquals(0L, ctx.getPixmapHandle());
        assertEquals(0, ctx.getCapabilities().buffer);
        assertEquals(ctx.getNativeContext(), GLContext.tvoGetCurrentContext());
        assertTrue(ctx.free());
        assertTrue(ctx.makeCurrent());
        Gl.scene(64, 48);
        int[] px = new int[64 * 48];
        ctx.tvoReadPixelGL2AWT(64, 0, 0, 0, 0, 64, 48, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, px);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                Boolean red = Gl.red(x, y, 64, 48);
                if (red != null)
                    assertEquals(red ? 0xFF0000FF : 0xFFFF0000, px[y * 64 + x], "pixel " + x + "," + y);
            }
        // One element short in each form: refused, the sentinel untouched.
        byte[] b = {7, 7, 7};
        int[] i = {7};
        short[] sh = {7, 7, 7, 7, 7};
        String thrown = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> ctx.tvoReadPixelGL2AWT(0, 0, 0, 0, 0, 2, 1, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, b))
                        .getMessage();
        assertEquals("tvoReadPixelGL2AWT: pixels needs 8 bytes, has 3", thrown);
        thrown = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> ctx.tvoReadPixelGL2AWT(0, 0, 0, 0, 0, 2, 1, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, i))
                        .getMessage();
        assertEquals("tvoReadPixelGL2AWT: pixels needs 8 bytes, has 4", thrown);
        thrown = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> ctx.tvoReadPixelGL2AWT(64, 0, 0, 0, 0, 1, 2, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, sh))
                        .getMessage();
        assertEquals("tvoReadPixelGL2AWT: pixels needs 260 bytes, has 10", thrown);
        assertArrayEquals(new byte[] {7, 7, 7}, b);
        assertArrayEquals(new int[] {7}, i);
        assertArrayEquals(new short[] {7, 7, 7, 7, 7}, sh);
        ctx.tvoReadPixelGL2AWT(0, 0, 0, 0, 0, 64, 48, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, (int[]) null);
        assertEquals(0, ((Number) Gl.call("glGetError")).intValue());
        assertTrue(ctx.swap());
        assertTrue(ctx.free());
        assertTrue(ctx.destroy());
        assertEquals(0L, ctx.getPixmapHandle());
        assertFalse(ctx.destroy());
    }

    @Test
    void informationAndVisualQueries() {
        assertEquals("2.8.2.0", GLContext.tvoGetNativeLibVersionNative());
        assertTrue(GLContext.useJAWT());
        Win32SunJDK13GLDrawableFactory f = new Win32SunJDK13GLDrawableFactory();
        int n = f.countVisuals();
        assertTrue(n > 0);
        boolean anyGl = false;
        for (int i = 1; i <= n; i++)
            anyGl |= f.getVisualSupportsOpenGL(0, i) && f.getVisualTrueColor(0, i) && f.getVisualColorBits(0, i) > 0;
        assertTrue(anyGl);
        for (int i : new int[] {0, n + 1}) {
            assertFalse(f.getVisualSupportsOpenGL(0, i));
            assertFalse(f.getVisualTrueColor(0, i));
            assertEquals(0, f.getVisualDepthBits(0, i));
            assertEquals(0, f.getVisualColorBits(0, i));
        }
    }
}
