package tavoro.glu;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GLContext;
import tavoro.test.Figures;
import tavoro.test.TestLibrary;

/** The GLU natives of the build named by -Dtavoro.lib, with the machine's GLU and no GL context. */
class GluNativesTest {
    static Object glu;
    static Class<?> gluClass;

    @BeforeAll
    static void load() throws Exception {
        glu = TestLibrary.newGLU();
        gluClass = glu.getClass();
    }

    static Object call(String name, Class<?>[] types, Object... args) throws Throwable {
        try {
            return gluClass.getMethod(name, types).invoke(glu, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    static final Class<?>[] TESS_CALLBACK = {long.class, int.class, Object.class, String.class, String.class,
        int.class, int.class, int.class, int.class, int.class};

    // Other test classes in this VM load other libraries: load the real ones.
    static void fetch() {
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false));
    }

    @Test
    void declaresAllNativesOnce() {
        long natives = Arrays.stream(gluClass.getDeclaredMethods()).filter(m -> Modifier.isNative(m.getModifiers()))
                .count();
        assertEquals(Figures.GLU_CLASS_NATIVES, natives);
    }

    @Test
    void stringsAndFallbacks() throws Throwable {
        Class<?>[] i = {int.class};
        assertEquals("2.8.1.0", call("getNativeVersion", new Class<?>[0]));
        assertFalse(((String) call("getNativeVendor", new Class<?>[0])).isEmpty());
        fetch();
        assertEquals("invalid enumerant", call("gluErrorString", i, 100900));
        assertEquals("out of memory", call("gluErrorString", i, 1285));
        assertEquals("GLU-String not avaiable !", call("gluErrorString", i, 4711));
        assertTrue(((String) call("gluGetString", i, 100800)).startsWith("1.3"));
        assertTrue(((String) call("gluGetString", i, 100801)).contains("GLU_EXT"));
        assertEquals("GLU-String not avaiable !", call("gluGetString", i, 0));
        Class<?>[] bb = {byte[].class, byte[].class};
        assertEquals(true, call("gluCheckExtension", bb, "GLU_b".getBytes(), "GLU_a GLU_b".getBytes()));
        assertEquals(false, call("gluCheckExtension", bb, "GLU_c".getBytes(), "GLU_a GLU_b".getBytes()));
    }

    @Test
    void tessellatorRegistrationErrorsAndDeletion() throws Throwable {
        fetch();
        long tess = (Long) call("gluNewTess", new Class<?>[0]);
        assertNotEquals(0L, tess);
        for (int which : new int[] {100099, 100112, 0}) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> call("gluTessCallback", TESS_CALLBACK, tess, which, this, "m", "()V", 0, 0, 0, 0, 0));
            assertEquals("Wrong Callback-Function type (\"which\") !", e.getMessage());
        }
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> call("gluTessCallback", TESS_CALLBACK, tess, 100101, this, "m", "([V)V", 3, 0, 0, 0, 0));
        assertEquals("m(arg #0): invalid signature (void array) at 2 <([V)V>\n", e.getMessage());
        e = assertThrows(IllegalArgumentException.class,
                () -> call("gluTessCallback", TESS_CALLBACK, tess, 100101, this, "m", "(Ljava/lang/Object)V", 3,
                        0, 0, 0, 0));
        assertEquals("m(arg #0): invalid signature (inv. object) at 1 <(Ljava/lang/Object)V>\n", e.getMessage());
        // A null method name registers without a method; nothing is thrown.
        call("gluTessCallback", TESS_CALLBACK, tess, 100102, this, null, null, 0, 0, 0, 0, 0);
        Class<?>[] q = {long.class, int.class, Object.class, String.class, String.class};
        long quad = (Long) call("gluNewQuadric", new Class<?>[0]);
        e = assertThrows(IllegalArgumentException.class,
                () -> call("gluQuadricCallback", q, quad, 100100, this, "error", "(I)V"));
        assertEquals("Wrong Callback-Function type (\"which\") !", e.getMessage());
        call("gluQuadricCallback", q, quad, 100103, this, "error", "(I)V");
        call("gluDeleteQuadric", new Class<?>[] {long.class}, quad);
        call("gluDeleteTess", new Class<?>[] {long.class}, tess);
        // Deleted and never made handles are refused.
        for (long gone : new long[] {tess, 0L}) {
            e = assertThrows(IllegalArgumentException.class,
                    () -> call("gluDeleteTess", new Class<?>[] {long.class}, gone));
            assertEquals("gluDeleteTess: " + gone + " is not a live tessellator", e.getMessage());
        }
    }

    @Test
    void projectionWithoutAContext() throws Throwable {
        fetch();
        double[] identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        int[] view = {0, 0, 100, 50};
        double[] x = new double[1], y = new double[1], z = new double[1];
        Method project = gluClass.getMethod("gluProject", double.class, double.class, double.class, double[].class,
                double[].class, int[].class, double[].class, double[].class, double[].class);
        assertEquals(1, project.invoke(glu, 0.5, -0.5, 0.0, identity, identity, view, x, y, z));
        assertEquals(75.0, x[0], 1e-12);
        assertEquals(12.5, y[0], 1e-12);
        assertEquals(0.5, z[0], 1e-12);
        // GLU writes through every output: a null one is refused.
        Throwable nullOutput = assertThrows(InvocationTargetException.class,
                () -> project.invoke(glu, 0.5, -0.5, 0.0, identity, identity, view, x, y, null)).getCause();
        assertEquals(NullPointerException.class, nullOutput.getClass());
        assertEquals("gluProject: winZ is null", nullOutput.getMessage());
        // Mipmaps read GL's pixel-store state: without a context they are refused.
        Method mip = gluClass.getMethod("gluBuild2DMipmaps", int.class, int.class, int.class, int.class, int.class,
                int.class, byte[].class);
        Throwable noContext = assertThrows(InvocationTargetException.class,
                () -> mip.invoke(glu, 0x0DE1, 0x1908, -1, 4, 0x1908, 0x1401, new byte[64])).getCause();
        assertEquals(IllegalStateException.class, noContext.getClass());
        assertEquals("gluBuild2DMipmaps: no GL context is current", noContext.getMessage());
    }
}
