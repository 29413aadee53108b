package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/** The native copies of arrays GL keeps go with the context that kept them. */
class KeptArraysTest {
    static final int GL_FLOAT = 0x1406;

    @Test
    void destroyingAContextReleasesItsVertexArrays() throws Exception {
        Object gl = TestLibrary.newGL();
        Method vertexPointer = gl.getClass().getMethod("glVertexPointer", int.class, int.class, int.class,
                float[].class);
        GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false);
        float[] vertices = new float[1 << 20];  // 4 MB kept natively per context
        long before = 0;
        for (int i = 0; i < 120; i++) {
            GLContext ctx = new GLContext(16, 16, new GLCapabilities());
            assertTrue(ctx.open());
            vertexPointer.invoke(gl, 3, GL_FLOAT, 0, vertices);
            assertTrue(ctx.free());
            assertTrue(ctx.destroy());
            if (i == 19)
                before = residentKb();
        }
        long grown = residentKb() - before;
        // Kept copies that outlived their contexts would add 400 MB here.
        assertTrue(grown < 100 * 1024, "resident memory grew by " + grown + " kB");
    }

    static long residentKb() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return 0;
    }
}
