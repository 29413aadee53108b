package tavoro;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.test.TestLibrary;

/** Loads the deliverable named by -Dtavoro.lib and calls its natives from Java. */
class LibraryTest {
    static Object gl;
    static Class<?> glClass;

    @BeforeAll
    static void load() throws Exception {
        gl = TestLibrary.newGL();
        glClass = gl.getClass();
    }

    static Object call(String name, Class<?>[] types, Object... args) throws Exception {
        Method m = glClass.getMethod(name, types);
        return m.invoke(gl, args);
    }

    @Test
    void fixedTextsAndFallbacksBeforeAnyFetch() throws Exception {
        assertEquals("2.8.1.0", call("getNativeVersion", new Class<?>[0]));
        assertFalse(((String) call("getNativeVendor", new Class<?>[0])).isEmpty());
        assertEquals("GL-String not avaiable !", call("glGetString", new Class<?>[] {int.class}, 0x1F00));
        assertEquals(0L, GLContext.tvoGetCurrentContext());
    }

    @Test
    void fetchesTheMachinesLibrariesAndFindsEntryPoints() throws Exception {
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false));
        assertTrue(GLContext.tvoTestGLProc0("glClear", false));
        assertTrue(GLContext.tvoTestGLProc0("gluNewQuadric", false));
        assertFalse(GLContext.tvoTestGLProc0("glNoSuchFunctionAnywhere", false));
        assertFalse(GLContext.tvoTestGLProc0(null, false));
        // Without a current context GL answers nothing and the natives stay harmless.
        call("glClear", new Class<?>[] {int.class}, 0x4000);
        assertEquals(0, call("glGetError", new Class<?>[0]));
    }

    @Test
    void aMissingLibraryIsReported() {
        assertFalse(GLContext.tvoFetchGLFunctions0("/nonexistent/libGL.so", "/nonexistent/libGLU.so", true, false,
                false));
        assertFalse(GLContext.tvoTestGLProc0("glClear", false));
    }
}
