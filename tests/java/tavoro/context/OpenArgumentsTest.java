package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** Sizes and stored pixel format numbers that no device has fail the open; the JVM goes on. */
class OpenArgumentsTest {
    @Test
    void aStoredNumberPastTheLastFormatAndABitmapOfNoSizeFailTheOpen() throws Exception {
        ChildProcess c = ChildProcess.run("visual", "100000");
        assertEquals(0, c.status, c.out + c.err);
        assertTrue(c.err.contains("GLERROR: SetDCPixelFormat setpixel failed\n"), c.err);
        assertTrue(c.out.contains("open: false\nstill running"), c.out);

        c = ChildProcess.run("size", "0", "0");
        assertEquals(0, c.status, c.out + c.err);
        assertTrue(c.err.contains("GLERROR: CreateCompatibleDIBDC Failed to create a "), c.err);
        assertTrue(c.out.contains("open: false\nstill running"), c.out);
    }
}
