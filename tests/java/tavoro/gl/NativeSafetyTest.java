package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;

import java.lang.reflect.InvocationTargetException;
import java.util.HashSet;
import java.util.Set;

import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLContext;
import tavoro.context.ChildProcess;
import tavoro.test.TestLibrary;

/**
 * Calls that ended the JVM or reached past their arguments, against Mesa:
 * each now either does what GL says or throws before GL is called.
 */
class NativeSafetyTest extends MesaGL46Test {
    NativeSafetyTest() {
        super(16, 16);
    }

    interface AttribQuery {
        void get(int index, int pname, int[] params);
    }

    @Test
    void integerVertexAttribQueriesReturnTheFourComponents() {
        AttribQuery[] queries = {gl::glGetVertexAttribIiv, gl::glGetVertexAttribIivEXT, gl::glGetVertexAttribIuiv,
            gl::glGetVertexAttribIuivEXT};
        String[] names = {"glGetVertexAttribIiv", "glGetVertexAttribIivEXT", "glGetVertexAttribIuiv",
            "glGetVertexAttribIuivEXT"};
        gl.glVertexAttribI4i(1, 5, -6, 7, -8);
        for (int q = 0; q < queries.length; q++) {
            int[] v = new int[4];
            queries[q].get(1, GL46.GL_CURRENT_VERTEX_ATTRIB, v);
            assertArrayEquals(new int[] {5, -6, 7, -8}, v, names[q]);
            int n = q;
            ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> queries[n].get(1, GL46.GL_CURRENT_VERTEX_ATTRIB, new int[3]));
            assertEquals(names[q] + ": params needs 4 elements, has 3", e.getMessage());
            // A pname of one answer needs one element.
            int[] one = {-1};
            queries[q].get(1, GL46.GL_VERTEX_ATTRIB_ARRAY_ENABLED, one);
            assertEquals(0, one[0], names[q]);
        }
        IntBuffer b = ByteBuffer.allocateDirect(16).order(ByteOrder.nativeOrder()).asIntBuffer();
        gl.glGetVertexAttribIiv(1, GL46.GL_CURRENT_VERTEX_ATTRIB, b);
        assertEquals(-8, b.get(3));
        assertEquals(0, gl.glGetError());
    }

    static Object glu(String name, Class<?>[] types, Object... args) throws Throwable {
        Object glu = TestLibrary.newGLU();
        try {
            return glu.getClass().getMethod(name, types).invoke(glu, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    static final Class<?>[] PWL = {long.class, int.class, float[].class, int.class, int.class};
    static final Class<?>[] CURVE = {long.class, int.class, float[].class, int.class, float[].class, int.class,
        int.class};
    static final Class<?>[] SURFACE = {long.class, int.class, float[].class, int.class, float[].class, int.class,
        int.class, float[].class, int.class, int.class, int.class};

    @Test
    void nurbsOfATypeTheLibraryDoesNotKnowAreRefused() throws Throwable {
        long nurb = (Long) glu("gluNewNurbsRenderer", new Class<?>[0]);
        float[] knots = {0, 0, 0, 0, 1, 1, 1, 1};
        float[] points = new float[64];
        Class<?>[] begin = {long.class};
        for (int type : new int[] {0x1234, 0, -1, GL46.GL_MAP2_VERTEX_3 + 100}) {
            UnsupportedOperationException e = assertThrows(UnsupportedOperationException.class,
                () -> glu("gluPwlCurve", PWL, nurb, 4, points, 2, type));
            assertEquals("gluPwlCurve: the library does not know how much GLU reads through data", e.getMessage());
            e = assertThrows(UnsupportedOperationException.class,
                () -> glu("gluNurbsSurface", SURFACE, nurb, 8, knots, 8, knots, 12, 3, points, 4, 4, type));
            assertEquals("gluNurbsSurface: the library does not know how much GLU reads through control",
                e.getMessage());
            e = assertThrows(UnsupportedOperationException.class,
                () -> glu("gluNurbsCurve", CURVE, nurb, 8, knots, 3, points, 4, type));
            assertEquals("gluNurbsCurve: the library does not know how much GLU reads through control",
                e.getMessage());
        }
        // The types it knows still draw.
        glu("gluBeginCurve", begin, nurb);
        glu("gluNurbsCurve", CURVE, nurb, 8, knots, 3, points, 4, GL46.GL_MAP1_VERTEX_3);
        glu("gluEndCurve", begin, nurb);
        glu("gluBeginSurface", begin, nurb);
        glu("gluNurbsSurface", SURFACE, nurb, 8, knots, 8, knots, 12, 3, points, 4, 4, GL46.GL_MAP2_VERTEX_3);
        glu("gluBeginTrim", begin, nurb);
        glu("gluPwlCurve", PWL, nurb, 5, new float[] {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 2, 100210);  // GLU_MAP1_TRIM_2
        glu("gluEndTrim", begin, nurb);
        glu("gluEndSurface", begin, nurb);
        glu("gluDeleteNurbsRenderer", begin, nurb);
        assertEquals(0, gl.glGetError());
    }

    Set<String> advertised() {
        Set<String> out = new HashSet<>();
        int[] n = new int[1];
        gl.glGetIntegerv(GL46.GL_NUM_EXTENSIONS, n);
        for (int i = 0; i < n[0]; i++)
            out.add(gl.glGetStringi(GL46.GL_EXTENSIONS, i));
        return out;
    }

    @Test
    void commandsTheContextDoesNotOfferDoNothing() {
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);  // a fill with this context current
        Set<String> offered = advertised();
        // Mesa's library has the commands of extensions this renderer does
        // not advertise; some crash the driver.
        assumeFalse(offered.contains("GL_INTEL_performance_query"));
        int[] id = {-7};
        gl.glGetFirstPerfQueryIdINTEL(id);
        assertEquals(-7, id[0]);
        gl.glGetPerfQueryIdByNameINTEL("x\0".getBytes(java.nio.charset.StandardCharsets.US_ASCII), id);
        assertEquals(-7, id[0]);
        // A command of a version above the context's: glPolygonOffsetClamp is GL 4.6.
        String version = gl.glGetString(GL46.GL_VERSION);
        if (version.compareTo("4.6") < 0 && !offered.contains("GL_ARB_polygon_offset_clamp")) {
            gl.glPolygonOffsetClamp(1, 2, 3);
            assertEquals(0, gl.glGetError());  // not called: no error either
        }
        // What it offers is still there.
        float[] width = {0};
        gl.glLineWidth(3);
        gl.glGetFloatv(GL46.GL_LINE_WIDTH, width);
        assertEquals(3f, width[0]);
        assertEquals(0, gl.glGetError());
    }

    @Test
    void theLibrarysOwnQueriesReachNoListenerAndLeaveNoError() throws Exception {
        int[] texture = new int[1];
        gl.glGenTextures(1, texture);
        gl.glBindTexture(GL46.GL_TEXTURE_2D, texture[0]);
        gl.glTexImage2D(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, 4, 4, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glEnable(GL46.GL_DEBUG_OUTPUT);
        java.util.List<String> heard = new java.util.ArrayList<>();
        gl.glDebugMessageCallback((source, type, id, severity, text) -> heard.add(text));
        gl.glGetTexImage(GL46.GL_TEXTURE_2D, 99, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, new byte[64]);
        assertEquals(1, heard.size(), heard.toString());
        assertTrue(heard.get(0).contains("glGetTexImage"), heard.toString());
        assertEquals(GL46.GL_INVALID_VALUE, gl.glGetError());
        assertEquals(0, gl.glGetError());
        // An error the program left pending is still the first one GL gives.
        heard.clear();
        gl.glEnable(0x1234);
        gl.glGetCompressedTexImage(GL46.GL_TEXTURE_2D, -3, new byte[64]);
        assertTrue(heard.stream().noneMatch(t -> t.contains("Level")), heard.toString());
        assertEquals(GL46.GL_INVALID_ENUM, gl.glGetError());
        assertEquals(0, gl.glGetError());
        gl.glDebugMessageCallback(null);

        // A listener that throws: what comes out is the program's call's
        // message, and the native makes no JNI call after it.
        ChildProcess child = ChildProcess.run(ThrowingListenerChild.class, true);
        assertEquals(0, child.status, child.out + child.err);
        assertFalse(child.out.contains("WARNING in native method"), child.out);
        String[] lines = child.out.strip().split("\n");
        assertEquals(4, lines.length, child.out);
        assertTrue(lines[0].startsWith("threw: ") && lines[0].contains("glGetTexImage"), child.out);
        assertTrue(lines[1].startsWith("threw: ") && lines[1].contains("glGetTexImage"), child.out);
        assertTrue(lines[3].startsWith("threw: ") && lines[3].contains("glGetCompressedTexImage"), child.out);
    }
}
