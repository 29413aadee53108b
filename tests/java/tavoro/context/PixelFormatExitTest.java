package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** A pixel format that cannot be set ends the JVM, as the library's callers rely on. */
class PixelFormatExitTest {
    @Test
    void aStoredNumberPastTheLastFormatEndsTheJvmWithStatus1() throws Exception {
        ChildProcess c = ChildProcess.run("visual", "100000");
        assertEquals(1, c.status, c.out + c.err);
        assertTrue(c.err.contains("GLERROR: SetDCPixelFormat setpixel failed\n"), c.err);
        assertFalse(c.out.contains("still running"));
    }
}
