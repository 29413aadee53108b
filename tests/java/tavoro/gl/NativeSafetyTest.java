package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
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
import org.junit.jupiter.api.function.Executable;

import tavoro.GL46;
import tavoro.GLContext;
import tavoro.GLFunc;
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

    /** A call refused with IllegalArgumentException before GL is called: its message starts so. */
    void refused(String start, Executable call) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, call, start);
        assertTrue(e.getMessage().startsWith(start), e.getMessage());
        assertEquals(0, gl.glGetError(), start + " reached GL");
    }

    @Test
    void robustQueriesRefuseANegativeBufSizeInEveryForm() {
        byte[] stipple = new byte[5];
        ByteBuffer direct = ByteBuffer.allocateDirect(5);
        String negative = "glGetnPolygonStipple: bufSize is -1: it may not be negative";
        refused(negative, () -> gl.glGetnPolygonStipple(-1, stipple));
        refused(negative, () -> gl.glGetnPolygonStipple(-1, direct));
        refused(negative, () -> gl.glGetnPolygonStipple(-1, 0L));
        assertArrayEquals(new byte[5], stipple);
        assertEquals(0, direct.get(0));
        refused("glReadnPixels: bufSize is -2147483648:",
            () -> gl.glReadnPixels(0, 0, 16, 16, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, Integer.MIN_VALUE, new byte[4]));
        int[] texture = new int[1];
        gl.glGenTextures(1, texture);
        gl.glBindTexture(GL46.GL_TEXTURE_2D, texture[0]);
        gl.glTexImage2D(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, 4, 4, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, (byte[]) null);
        refused("glGetTextureImage: bufSize is -1:",
            () -> gl.glGetTextureImage(texture[0], 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, -1, new int[1]));
        refused("glGetTextureSubImage: bufSize is -5:", () -> gl.glGetTextureSubImage(texture[0], 0, 0, 0, 0, 4, 4, 1,
            GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, -5, ByteBuffer.allocateDirect(8)));
        refused("glGetnUniformfv: bufSize is -4:", () -> gl.glGetnUniformfv(0, 0, -4, new float[1]));
        // A bufSize in the domain still reaches GL.
        gl.glGetnPolygonStipple(128, new byte[128]);
        assertEquals(0, gl.glGetError());
    }

    @Test
    void multiModeDrawArraysDrawsEveryPrimitiveInTheOneMode() {
        float[] square = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL46.GL_COLOR_BUFFER_BIT);
        gl.glColor3f(1, 1, 1);
        gl.glEnableClientState(GL46.GL_VERTEX_ARRAY);
        gl.glVertexPointer(2, GL46.GL_FLOAT, 0, square);
        // The stride is of the native storage of the one mode: the one given is not GL's.
        gl.glMultiModeDrawArraysIBM(GL46.GL_TRIANGLES, new int[] {0, 3}, new int[] {3, 3}, 2, 12345);
        gl.glDisableClientState(GL46.GL_VERTEX_ARRAY);
        int[] pixels = new int[16 * 16];
        gl.glReadPixels(0, 0, 16, 16, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, pixels);
        for (int p : pixels)
            assertEquals(-1, p, "every pixel of both triangles is white");
        assertEquals(0, gl.glGetError());
        // The elements' form takes its modes from an array: a negative stride reads before it.
        refused("glMultiModeDrawElementsIBM: modestride is -4:", () -> gl.glMultiModeDrawElementsIBM(
            new int[] {GL46.GL_TRIANGLES}, new int[] {3}, GL46.GL_UNSIGNED_BYTE, new byte[][] {{0, 1, 2}}, 1, -4));
    }

    @Test
    void nullArraysGLWouldReadOrWriteAtOnceAreRefused() {
        String none = " is null and no buffer object is bound (GL_DRAW_INDIRECT_BUFFER_BINDING)";
        NullPointerException e = assertThrows(NullPointerException.class,
            () -> gl.glMultiDrawArraysIndirect(GL46.GL_TRIANGLES, (int[]) null, 1, 0));
        assertEquals("glMultiDrawArraysIndirect: indirect" + none, e.getMessage());
        e = assertThrows(NullPointerException.class,
            () -> gl.glMultiDrawArraysIndirect(GL46.GL_TRIANGLES, (java.nio.Buffer) null, 1, 0));
        assertEquals("glMultiDrawArraysIndirect: indirect" + none, e.getMessage());
        if (gl.isAvailable("glMultiDrawArraysIndirectAMD")) {
            e = assertThrows(NullPointerException.class,
                () -> gl.glMultiDrawArraysIndirectAMD(GL46.GL_TRIANGLES, (byte[]) null, 1, 0));
            assertEquals("glMultiDrawArraysIndirectAMD: indirect" + none, e.getMessage());
        }
        // With a buffer object bound a null array is its offset 0.
        int[] b = new int[1];
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(GL46.GL_DRAW_INDIRECT_BUFFER, b[0]);
        gl.glBufferData(GL46.GL_DRAW_INDIRECT_BUFFER, 16, new byte[16], GL46.GL_STATIC_DRAW);
        gl.glMultiDrawArraysIndirect(GL46.GL_TRIANGLES, (int[]) null, 1, 0);
        gl.glBindBuffer(GL46.GL_DRAW_INDIRECT_BUFFER, 0);
        assertEquals(0, gl.glGetError());
        // An answer of a size the library cannot know, written through null.
        e = assertThrows(NullPointerException.class,
            () -> gl.glGetNamedProgramStringEXT(0, GL46.GL_VERTEX_PROGRAM_ARB, GL46.GL_PROGRAM_STRING_ARB, (byte[]) null));
        assertEquals("glGetNamedProgramStringEXT: string is null", e.getMessage());
        // Offsets and strides GL reads beside the buffers, and need not beside none.
        int[] vao = new int[1];
        gl.glCreateVertexArrays(1, vao);
        e = assertThrows(NullPointerException.class,
            () -> gl.glVertexArrayVertexBuffers(vao[0], 0, 1, b, (long[]) null, new int[] {16}));
        assertEquals("glVertexArrayVertexBuffers: offsets is null", e.getMessage());
        gl.glVertexArrayVertexBuffers(vao[0], 0, 1, b, new long[] {0}, new int[] {16});
        gl.glVertexArrayVertexBuffers(vao[0], 0, 1, (int[]) null, (long[]) null, (int[]) null);
        assertEquals(0, gl.glGetError());
    }

    @Test
    void textResultsTakeOnlyTheRoomGLWrites() {
        int shader = gl.glCreateShader(GL46.GL_VERTEX_SHADER);
        // Room for 2^31 - 1 bytes is only reserved: the JVM lives on.
        for (int i = 0; i < 8; i++)
            assertEquals("", gl.glGetShaderInfoLog(shader, Integer.MAX_VALUE));
        gl.glDeleteShader(shader);
        assertEquals(0, gl.glGetError());
    }

    int limit(int pname) {
        int[] v = new int[1];
        gl.glGetIntegerv(pname, v);
        return v[0];
    }

    @Test
    void valuesOutsideTheirDomainsAreRefusedBeforeGL() throws Throwable {
        int[] buffers = new int[2];
        gl.glCreateBuffers(2, buffers);
        gl.glNamedBufferData(buffers[0], 16, (byte[]) null, GL46.GL_STATIC_DRAW);
        gl.glNamedBufferData(buffers[1], 16, (byte[]) null, GL46.GL_STATIC_DRAW);
        int units = limit(GL46.GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
        int images = limit(GL46.GL_MAX_IMAGE_UNITS);
        long nurb = (Long) glu("gluNewNurbsRenderer", new Class<?>[0]);
        GLFunc design = (GLFunc) TestLibrary.newGL();
        Object[][] cases = {
            {"glGetInternalformati64v: count is -1: it may not be negative",
                (Executable) () -> gl.glGetInternalformati64v(GL46.GL_TEXTURE_2D, GL46.GL_RGBA8, GL46.GL_SAMPLES, -1,
                    new long[4])},
            {"glNamedStringARB: namelen is -2: a length, or -1", (Executable) () -> gl.glNamedStringARB(
                GL46.GL_SHADER_INCLUDE_ARB, -2, "/a", -1, "x")},
            {"glNamedStringARB: stringlen is -7", (Executable) () -> gl.glNamedStringARB(
                GL46.GL_SHADER_INCLUDE_ARB, -1, "/a", -7, "x")},
            {"glNamedBufferSubData: offset is 9223372036854775807: with the size 4 after it, past the largest offset",
                (Executable) () -> gl.glNamedBufferSubData(buffers[0], Long.MAX_VALUE, 4, new byte[4])},
            {"glGetNamedBufferSubData: offset is 9223372036854775806",
                (Executable) () -> gl.glGetNamedBufferSubData(buffers[0], Long.MAX_VALUE - 1, 4, new byte[4])},
            {"glNamedBufferSubData: size is -1", (Executable) () -> gl.glNamedBufferSubData(buffers[0], 0, -1, new byte[4])},
            {"glCopyNamedBufferSubData: readOffset is 9223372036854775807", (Executable) () ->
                gl.glCopyNamedBufferSubData(buffers[0], buffers[1], Long.MAX_VALUE, 0, 8)},
            {"glNamedCopyBufferSubDataEXT: writeOffset is 9223372036854775800", (Executable) () ->
                gl.glNamedCopyBufferSubDataEXT(buffers[0], buffers[1], 0, Long.MAX_VALUE - 7, 8)},
            {"glBindTextures: first is -1: with the count after it, past the limit " + units,
                (Executable) () -> gl.glBindTextures(-1, 1, new int[1])},
            {"glBindTextures: first is " + units + ": with the count after it, past the limit " + units,
                (Executable) () -> gl.glBindTextures(units, 1, new int[1])},
            {"glBindSamplers: first is -1", (Executable) () -> gl.glBindSamplers(-1, 1, new int[1])},
            {"glBindImageTextures: first is " + (images - 1) + ": with the count after it, past the limit " + images,
                (Executable) () -> gl.glBindImageTextures(images - 1, 2, new int[2])},
            {"glBindBuffersBase: first is -2", (Executable) () -> gl.glBindBuffersBase(GL46.GL_UNIFORM_BUFFER, -2, 1,
                new int[1])},
            {"glViewportArrayv: first is -1", (Executable) () -> gl.glViewportArrayv(-1, 1, new float[4])},
            {"glScissorArrayv: first is -1", (Executable) () -> gl.glScissorArrayv(-1, 1, new int[4])},
            {"glDepthRangeArrayv: first is -1", (Executable) () -> gl.glDepthRangeArrayv(-1, 1, new double[2])},
            {"glViewportIndexedf: index is -1: the context's limit is", (Executable) () -> gl.glViewportIndexedf(-1, 0,
                0, 1, 1)},
            {"glVertexAttribs1hvNV: index is 2147483647: with the count after it, past the limit 16",
                (Executable) () -> gl.glVertexAttribs1hvNV(Integer.MAX_VALUE, 1, new short[1])},
            {"glVertexAttribPointer: index is -1: the context's limit is", (Executable) () -> gl.glVertexAttribPointer(
                -1, 4, GL46.GL_FLOAT, false, 0, new float[4])},
            {"glNamedProgramLocalParameter4fEXT: index is -1: it may not be negative", (Executable) () ->
                gl.glNamedProgramLocalParameter4fEXT(0, GL46.GL_VERTEX_PROGRAM_ARB, -1, 0, 0, 0, 0)},
            {"glGetNamedProgramLocalParameterfvEXT: index is -3", (Executable) () ->
                gl.glGetNamedProgramLocalParameterfvEXT(0, GL46.GL_VERTEX_PROGRAM_ARB, -3, new float[4])},
            {"glMultiTexSubImage2DEXT: texunit is 0x84BF: not GL_TEXTURE0 to GL_TEXTURE" + (units - 1),
                (Executable) () -> gl.glMultiTexSubImage2DEXT(GL46.GL_TEXTURE0 - 1, GL46.GL_TEXTURE_2D, 0, 0, 0, 1, 1,
                    GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, new byte[4])},
            {"glGetCompressedMultiTexImageEXT: texunit is 0x", (Executable) () -> gl.glGetCompressedMultiTexImageEXT(
                GL46.GL_TEXTURE0 + units, GL46.GL_TEXTURE_2D, 0, new byte[4])},
            {"glInvalidateTexSubImage: texture is 0: the command needs an object", (Executable) () ->
                gl.glInvalidateTexSubImage(0, 0, 0, 0, 0, 1, 1, 1)},
            {"glGenFragmentShadersATI: range is -2147483648", (Executable) () ->
                gl.glGenFragmentShadersATI(Integer.MIN_VALUE)},
            {"glGetDoublei_vEXT: pname is 0x959A: a pname of a feature this context does not offer",
                (Executable) () -> gl.glGetDoublei_vEXT(0x959A, 0, new double[16])},
            {"glGetDoublev: pname is 0x9599: a pname of a feature this context does not offer",
                (Executable) () -> gl.glGetDoublev(0x9599, new double[16])},
            {"glGetIntegerv: pname is 0x9599", (Executable) () -> gl.glGetInteger(0x9599)},
            {"glGetPointeri_vEXT: index is -105345924: the context's limit is", (Executable) () ->
                gl.glGetPointeri_vEXT(GL46.GL_TEXTURE_COORD_ARRAY_POINTER, -105345924, new long[1])},
            {"glDrawArrays: count is -1", (Executable) () -> gl.glDrawArrays(GL46.GL_TRIANGLES, 0, -1)},
            {"glDrawArrays: count is -3", (Executable) () -> design.glDrawArrays(GL46.GL_TRIANGLES, 0, -3)},
            {"gluNurbsCurve: knotCount is -1: it may not be negative", (Executable) () -> glu("gluNurbsCurve", CURVE,
                nurb, -1, new float[8], 3, new float[12], 4, GL46.GL_MAP1_VERTEX_3)},
            {"gluNurbsSurface: tStride is -3", (Executable) () -> glu("gluNurbsSurface", SURFACE, nurb, 8,
                new float[8], 8, new float[8], 12, -3, new float[64], 4, 4, GL46.GL_MAP2_VERTEX_3)},
        };
        int tried = 0;
        for (Object[] c : cases) {
            String start = (String) c[0];
            String name = start.substring(0, start.indexOf(':'));
            if (!name.startsWith("glu") && !gl.isAvailable(name))
                continue;  // not offered: does nothing
            refused(start, (Executable) c[1]);
            tried++;
        }
        assertTrue(tried >= cases.length - 3, tried + " of " + cases.length + " offered");
        // The same commands inside their domains reach GL.
        gl.glBindTextures(units - 1, 1, new int[1]);
        gl.glNamedBufferSubData(buffers[0], 12, 4, new byte[4]);
        gl.glCopyNamedBufferSubData(buffers[0], buffers[1], 8, 0, 8);
        gl.glVertexAttribs1hvNV(15, 1, new short[1]);
        gl.glDrawArrays(GL46.GL_TRIANGLES, 0, 0);
        assertEquals(0, gl.glGetError());
        glu("gluDeleteNurbsRenderer", new Class<?>[] {long.class}, nurb);
    }
}
