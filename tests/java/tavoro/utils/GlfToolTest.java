package tavoro.utils;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;
import tavoro.utils.glf.GLFFuncJNI;

/** Temporary files and the font natives, from Java. */
class GlfToolTest {
    @BeforeAll
    static void load() {
        TestLibrary.load();
    }

    static byte[] font(String name) throws Exception {
        return Files.readAllBytes(Path.of(System.getenv("TAVORO_BUILD"), "fonts", name));
    }

    @Test
    void writeRewindReadClose() {
        long h = Tool.tmpfileCreate();
        assertNotEquals(0L, h);
        byte[] ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        assertEquals(10, Tool.tmpfileWrite(h, ten, 10));
        assertEquals(0, Tool.tmpfileRewind(h));
        byte[] back = new byte[10];
        assertEquals(10, Tool.tmpfileRead(h, back, 10));
        assertArrayEquals(ten, back);
        byte[] untouched = new byte[4];
        Arrays.fill(untouched, (byte) 7);
        assertEquals(0, Tool.tmpfileRead(h, untouched, 4));
        assertArrayEquals(new byte[] {7, 7, 7, 7}, untouched);
        assertTrue(Tool.tmpfileClose(h));
    }

    @Test
    void lengthsOfZeroOrBeyondTheArrayMeanTheWholeArray() {
        long h = Tool.tmpfileCreate();
        byte[] five = {1, 2, 3, 4, 5};
        assertEquals(5, Tool.tmpfileWrite(h, five, 0));
        assertEquals(5, Tool.tmpfileWrite(h, five, 99));
        assertEquals(5, Tool.tmpfileWrite(h, five, -3));
        assertEquals(2, Tool.tmpfileWrite(h, five, 2));
        assertEquals(0, Tool.tmpfileWrite(h, null, 2));
        Tool.tmpfileRewind(h);
        byte[] all = new byte[30];
        assertEquals(17, Tool.tmpfileRead(h, all, 0));
        assertEquals(0, Tool.tmpfileRead(h, null, 0));
        assertTrue(Tool.tmpfileClose(h));
    }

    @Test
    void closedStaleAndMadeUpHandlesAreRefused() throws Exception {
        long closed = Tool.tmpfileCreate();
        assertTrue(Tool.tmpfileClose(closed));
        long live = Tool.tmpfileCreate();  // may reuse the closed stream's memory
        assertNotEquals(closed, live);
        byte[] data = {1, 2, 3};
        long[] refused = {closed, 0L, 12345L, live + 8, -1L, live ^ (1L << 48)};
        for (long h : refused) {
            assertEquals(0, Tool.tmpfileWrite(h, data, 3), Long.toHexString(h));
            assertEquals(0, Tool.tmpfileRead(h, data, 3));
            assertEquals(-1, Tool.tmpfileRewind(h));
            assertFalse(Tool.tmpfileClose(h));
            assertEquals(-1, GLFFuncJNI.glfLoadFontNative(h));
            assertEquals(-1, GLFFuncJNI.glfLoadBFontNative(h));
        }
        assertEquals(3, Tool.tmpfileWrite(live, data, 3));
        assertTrue(Tool.tmpfileClose(live));
        assertFalse(Tool.tmpfileClose(live));
    }

    @Test
    void compiledFontLoadsThroughATemporaryFile() throws Exception {
        assertEquals("1.4.0.0", GLFFuncJNI.getNativeVersion());
        assertFalse(GLFFuncJNI.getNativeVendor().isEmpty());
        GLFFuncJNI.glfInit();
        try {
            long h = Tool.tmpfileOf(font("sans.glf"));
            assertNotEquals(0L, h);
            assertEquals(0, GLFFuncJNI.glfLoadFontNative(h));
            assertEquals(0, GLFFuncJNI.glfGetCurrentFont());
            assertTrue(Tool.tmpfileClose(h));
            assertEquals(-1, GLFFuncJNI.glfLoadFontNative(h));

            float[] minx = {99}, miny = {99}, maxx = {99}, maxy = {99};
            GLFFuncJNI.glfGetStringBounds("Hello", minx, miny, null, maxy);
            assertTrue(minx[0] > -1 && minx[0] < 0, "minx " + minx[0]);
            assertTrue(miny[0] > -1 && miny[0] < 0, "miny " + miny[0]);
            assertEquals(99f, maxy[0]);
            GLFFuncJNI.glfGetStringBoundsF(0, "Hello", minx, miny, maxx, maxy);
            assertTrue(maxx[0] > 2 && maxy[0] > 0.3f, maxx[0] + " " + maxy[0]);
            GLFFuncJNI.glfGetStringBoundsF(0, "Hello", new float[0], miny, new float[0], maxy);
            // A null string converts to nothing: nothing happens, no exception.
            GLFFuncJNI.glfDrawSolidString(null);
            GLFFuncJNI.glfGetStringBounds(null, minx, miny, maxx, maxy);

            // A bitmap font is textures and display lists: with no context
            // current GL hands out none, and the load fails.
            long b = Tool.tmpfileOf(font("sans.bmf"));
            GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false);
            assertEquals(-1, GLFFuncJNI.glfLoadBFontNative(b));
            assertEquals(-1, GLFFuncJNI.glfGetCurrentBFont());
            GLContext ctx = new GLContext(16, 16, new GLCapabilities());
            assertTrue(ctx.open());
            assertEquals(0, Tool.tmpfileRewind(b));
            assertEquals(0, GLFFuncJNI.glfLoadBFontNative(b));
            assertEquals(0, GLFFuncJNI.glfGetCurrentBFont());
            assertTrue(Tool.tmpfileClose(b));
            assertEquals(0, GLFFuncJNI.glfUnloadBFont());
            assertTrue(ctx.free());
            assertTrue(ctx.destroy());

            GLFFuncJNI.glfStringDirection(GLFFuncJNI.GLF_DOWN);
            assertEquals(GLFFuncJNI.GLF_DOWN, GLFFuncJNI.glfGetStringDirection());
            GLFFuncJNI.glfStringCentering(true);
            assertTrue(GLFFuncJNI.glfGetStringCentering());
            GLFFuncJNI.glfSetSymbolDepth(0.75f);
            assertEquals(0.75f, GLFFuncJNI.glfGetSymbolDepth());
            assertEquals(0, GLFFuncJNI.glfSetConsoleFont(0));
            GLFFuncJNI.glfPrint("hello", 99);
            GLFFuncJNI.glfPrintString("\u00e9");
            GLFFuncJNI.glfPrintChar('x');
        } finally {
            GLFFuncJNI.glfClose();
        }
        assertEquals(-1, GLFFuncJNI.glfGetCurrentFont());
        assertEquals(-1, GLFFuncJNI.glfGetCurrentBFont());
    }
}
