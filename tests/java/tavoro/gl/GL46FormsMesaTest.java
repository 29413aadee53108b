package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GL46.*;

import org.junit.jupiter.api.Test;

import tavoro.DebugGL46;
import tavoro.GL46;
import tavoro.GLContext;
import tavoro.GLException;
import tavoro.GLFeatures;

/**
 * The convenience forms, DebugGL46 and the feature flags on Mesa: a small
 * GL 3.3 program written with them (objects by single-object forms, shaders
 * from one String, logs as Strings, buffers sized by their data, uniforms
 * from float[]) draws into a framebuffer object and reads back exact pixels,
 * alone and through DebugGL46.
 */
class GL46FormsMesaTest extends MesaGL46Test {
    static final int SIZE = 16;
    static final String VERTEX = "#version 330 core\nlayout(location = 0) in vec2 p;\nuniform mat4 m;\n"
        + "void main() { gl_Position = m * vec4(p, 0.0, 1.0); }\n";
    static final String FRAGMENT = "#version 330 core\nuniform vec4 colour;\nout vec4 c;\nvoid main() { c = colour; }\n";

    GL46FormsMesaTest() {
        super(SIZE, SIZE);
    }

    /** Draws a square over the whole framebuffer in (1, 0.2, 0, 1) through `g`, returns the RGBA bytes. */
    static byte[] draw(GL46 gl, GL46 g) {
        int fbo = g.glGenFramebuffers();
        int colour = g.glGenRenderbuffers();
        g.glBindRenderbuffer(GL_RENDERBUFFER, colour);
        g.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
        g.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        g.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        assertEquals(GL_FRAMEBUFFER_COMPLETE, g.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        assertEquals(fbo, g.glGetInteger(GL_DRAW_FRAMEBUFFER_BINDING));

        int program = g.glCreateProgram();
        for (int[] s : new int[][] {{GL_VERTEX_SHADER, 0}, {GL_FRAGMENT_SHADER, 1}}) {
            int shader = g.glCreateShader(s[0]);
            g.glShaderSource(shader, s[1] == 0 ? VERTEX : FRAGMENT);
            g.glCompileShader(shader);
            assertEquals(GL_TRUE, g.glGetShaderi(shader, GL_COMPILE_STATUS));
            assertEquals(s[1] == 0 ? VERTEX : FRAGMENT, g.glGetShaderSource(shader));
            assertEquals("", g.glGetShaderInfoLog(shader).strip());
            g.glAttachShader(program, shader);
        }
        g.glLinkProgram(program);
        assertEquals(GL_TRUE, gl.glGetProgrami(program, GL_LINK_STATUS));
        assertEquals("", g.glGetProgramInfoLog(program).strip());
        assertEquals(2, gl.glGetProgrami(program, GL_ATTACHED_SHADERS));
        g.glUseProgram(program);
        g.glUniform4fv(g.glGetUniformLocation(program, new StringBuilder("col").append("our")),
            new float[] {1f, 0.2f, 0f, 1f});
        // Scaled by 2 and moved by -1, -1: the unit square covers the framebuffer.
        g.glUniformMatrix4fv(g.glGetUniformLocation(program, "m"), false,
            new float[] {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1});

        int vao = g.glGenVertexArrays();
        g.glBindVertexArray(vao);
        int vbo = g.glGenBuffers();
        assertNotEquals(0, vbo);
        g.glBindBuffer(GL_ARRAY_BUFFER, vbo);
        float[] square = {0, 0, 1, 0, 0, 1, 1, 1};
        g.glBufferData(GL_ARRAY_BUFFER, square, GL_STATIC_DRAW);
        assertEquals(4 * square.length, gl.glGetBufferParameteri(GL_ARRAY_BUFFER, GL_BUFFER_SIZE));
        float[] back = new float[square.length];
        g.glGetBufferSubData(GL_ARRAY_BUFFER, 0, back);
        assertArrayEquals(square, back);
        assertEquals(vbo, gl.glGetInteger(GL_ARRAY_BUFFER_BINDING));
        g.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0L);
        g.glEnableVertexAttribArray(0);
        assertEquals(GL_TRUE, gl.glGetVertexAttribi(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED));

        g.glDrawBuffers(new int[] {GL_COLOR_ATTACHMENT0});
        g.glViewport(0, 0, SIZE, SIZE);
        g.glClearColor(0, 0, 1, 1);
        g.glClear(GL_COLOR_BUFFER_BIT);
        g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        byte[] px = new byte[SIZE * SIZE * 4];
        g.glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, px);

        g.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.glBindVertexArray(0);
        g.glBindBuffer(GL_ARRAY_BUFFER, 0);
        g.glDeleteBuffers(vbo);
        g.glDeleteVertexArrays(vao);
        g.glDeleteRenderbuffers(colour);
        g.glDeleteFramebuffers(fbo);
        assertFalse(gl.glIsBuffer(vbo), "deleted");
        assertFalse(gl.glIsFramebuffer(fbo), "deleted");
        g.glDeleteProgram(program);
        return px;
    }

    @Test
    void aSmallProgramWrittenWithTheForms() {
        int size = gl.glGetInteger(GL_MAX_TEXTURE_SIZE);
        int[] viaArray = new int[1];
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, viaArray);
        assertEquals(viaArray[0], size);
        assertTrue(size >= 1024, "GL 3.3 has 1024 at least");
        assertEquals(size, gl.glGetInteger64(GL_MAX_TEXTURE_SIZE));
        assertEquals(size, gl.glGetFloat(GL_MAX_TEXTURE_SIZE));
        assertEquals(size, gl.glGetDouble(GL_MAX_TEXTURE_SIZE));
        assertFalse(gl.glGetBoolean(GL_DEPTH_TEST));
        gl.glEnable(GL_DEPTH_TEST);
        assertTrue(gl.glGetBoolean(GL_DEPTH_TEST));
        gl.glDisable(GL_DEPTH_TEST);

        byte[] px = draw(gl, gl);
        for (int i = 0; i < SIZE * SIZE; i++)
            assertArrayEquals(new byte[] {(byte) 255, 51, 0, (byte) 255},
                new byte[] {px[4 * i], px[4 * i + 1], px[4 * i + 2], px[4 * i + 3]}, "pixel " + i);
        assertEquals(GL_NO_ERROR, gl.glGetError());

        int texture = gl.glCreateTextures(GL_TEXTURE_2D);
        assertEquals(GL_LINEAR, gl.glGetTextureParameteri(texture, GL_TEXTURE_MAG_FILTER));
        gl.glDeleteTextures(texture);
        assertFalse(gl.glIsTexture(texture));
    }

    @Test
    void textsAndDataSizedByThemselves() {
        // A log GL writes, whole, as the form with a size has it.
        int broken = gl.glCreateShader(GL_FRAGMENT_SHADER);
        gl.glShaderSource(broken, "#version 330 core\n", new StringBuilder("void main() { x = 1; }\n"));
        gl.glCompileShader(broken);
        String log = gl.glGetShaderInfoLog(broken);
        assertTrue(log.contains("error"), log);
        assertEquals(gl.glGetShaderInfoLog(broken, 4096), log);
        assertEquals(gl.glGetShaderi(broken, GL_INFO_LOG_LENGTH) - 1, log.length(), "GL's length, terminator aside");
        assertEquals("#version 330 core\nvoid main() { x = 1; }\n", gl.glGetShaderSource(broken));

        // Varyings captured by name; the active resources' names asked by GL's lengths.
        int vertex = gl.glCreateShader(GL_VERTEX_SHADER);
        gl.glShaderSource(vertex, "#version 330 core\nin float a;\nout float doubled;\nuniform float k;\n"
            + "void main() { doubled = k * a; gl_Position = vec4(0.0); }\n");
        gl.glCompileShader(vertex);
        int program = gl.glCreateProgram();
        gl.glAttachShader(program, vertex);
        gl.glTransformFeedbackVaryings(program, new CharSequence[] {new StringBuilder("doubled")},
            GL_INTERLEAVED_ATTRIBS);
        gl.glLinkProgram(program);
        assertEquals(GL_TRUE, gl.glGetProgrami(program, GL_LINK_STATUS), gl.glGetProgramInfoLog(program));
        java.nio.IntBuffer size = java.nio.IntBuffer.allocate(3).position(1);
        java.nio.IntBuffer type = java.nio.ByteBuffer.allocateDirect(8).order(java.nio.ByteOrder.nativeOrder())
            .asIntBuffer();
        int[] sizes = new int[1], types = new int[1];
        assertEquals("doubled", gl.glGetTransformFeedbackVarying(program, 0, sizes, types));
        assertEquals(GL_FLOAT, types[0]);
        assertEquals("k", gl.glGetActiveUniform(program, 0, size, type));
        assertEquals(1, size.get(1));
        assertEquals(1, size.position(), "the position stays");
        assertEquals(GL_FLOAT, type.get(0));
        assertEquals("a", gl.glGetActiveAttrib(program, 0, sizes, types));
        int[] indices = {-7, -7};
        gl.glGetUniformIndices(program, new CharSequence[] {"k", new StringBuilder("none")}, indices);
        assertArrayEquals(new int[] {0, GL_INVALID_INDEX}, indices);
        if (gl.isAvailable("glGetProgramResourceName"))
            assertEquals("k", gl.glGetProgramResourceName(program, GL_UNIFORM, 0));
        assertEquals(GL_NO_ERROR, gl.glGetError());

        // Storage without data, then parts of it by their lengths.
        int vbo = gl.glGenBuffers();
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, 32, GL_DYNAMIC_DRAW);
        assertEquals(32, gl.glGetBufferParameteri(GL_ARRAY_BUFFER, GL_BUFFER_SIZE));
        java.nio.ShortBuffer shorts = java.nio.ByteBuffer.allocateDirect(8).order(java.nio.ByteOrder.nativeOrder())
            .asShortBuffer().put(new short[] {1, 2, 3, 4});
        gl.glBufferSubData(GL_ARRAY_BUFFER, 8, shorts.flip());
        gl.glBufferSubData(GL_ARRAY_BUFFER, 16, new int[] {5, 6});
        int[] back = new int[4];
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 8, back);
        assertArrayEquals(new int[] {1 | 2 << 16, 3 | 4 << 16, 5, 6}, back);
        gl.glBufferData(GL_ARRAY_BUFFER, java.nio.ByteBuffer.allocateDirect(12), GL_STATIC_DRAW);
        assertEquals(12, gl.glGetBufferParameteri(GL_ARRAY_BUFFER, GL_BUFFER_SIZE));
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glDeleteBuffers(new int[] {vbo});
        assertFalse(gl.glIsBuffer(vbo));
        assertEquals(GL_NO_ERROR, gl.glGetError());
        gl.glDeleteProgram(program);
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(broken);
    }

    @Test
    void deletingTheBoundBufferByItsNameUnbindsItForTheOffsetChecks() {
        for (boolean vertexArray : new boolean[] {false, true}) {
            int vao = gl.glGenVertexArrays();
            gl.glBindVertexArray(vao);
            int vbo = gl.glGenBuffers();
            gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
            gl.glBufferData(GL_ARRAY_BUFFER, 64, new float[16], GL_STATIC_DRAW);
            gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L);  // bound: the answer is kept
            if (vertexArray) {
                gl.glBindVertexArray(0);
                gl.glDeleteVertexArrays(vao);
                gl.glBindVertexArray(gl.glGenVertexArrays());
            }
            gl.glDeleteBuffers(vbo);
            assertEquals(0, gl.glGetInteger(GL_ARRAY_BUFFER_BINDING), "GL unbound it");
            IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 16L));
            assertEquals("glVertexAttribPointer: pointer is an offset, but no buffer object is bound "
                + "(GL_ARRAY_BUFFER_BINDING is 0)", e.getMessage());
            gl.glBindVertexArray(0);
        }
    }

    @Test
    void moreValuesThanOneAreRefusedNamingTheArrayForm() {
        // Known from the pname table: GL is not asked.
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> gl.glGetInteger(GL_VIEWPORT));
        assertEquals("glGetInteger: pname 0x0BA2 answers 4 values: use glGetIntegerv", e.getMessage());
        // Known only from what GL wrote: the border colour is four values.
        int sampler = gl.glGenSamplers();
        e = assertThrows(IllegalArgumentException.class, () -> gl.glGetSamplerParameteri(sampler,
            GL_TEXTURE_BORDER_COLOR));
        assertEquals("glGetSamplerParameteri: pname 0x1004 answers 4 values: use glGetSamplerParameteriv",
            e.getMessage());
        assertEquals(GL_REPEAT, gl.glGetSamplerParameteri(sampler, GL_TEXTURE_WRAP_S));
        gl.glDeleteSamplers(sampler);
        // A count the table leaves to GL: asked of it before the call.
        int formats = gl.glGetInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS);
        if (formats > 1)
            assertEquals(String.format("glGetInteger: pname 0x86A3 answers %d values: use glGetIntegerv", formats),
                assertThrows(IllegalArgumentException.class,
                    () -> gl.glGetInteger(GL_COMPRESSED_TEXTURE_FORMATS)).getMessage());
        // A pname of at most four values that GL answers with four.
        assertEquals("glGetVertexAttribi: pname 0x8626 answers 4 values: use glGetVertexAttribiv",
            assertThrows(IllegalArgumentException.class,
                () -> gl.glGetVertexAttribi(1, GL_CURRENT_VERTEX_ATTRIB)).getMessage());
        assertEquals(GL_FLOAT, gl.glGetVertexAttribi(1, GL_VERTEX_ATTRIB_ARRAY_TYPE));
        // A pname GL does not know: GL's error, and 0.
        assertEquals(0, gl.glGetShaderi(gl.glCreateShader(GL_VERTEX_SHADER), 0x1234));
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @Test
    void debugGL46ReportsAnErrorAndAFailedCompileOrLink() {
        DebugGL46 debug = new DebugGL46(gl);
        GLException e = assertThrows(GLException.class, () -> debug.glBindBuffer(0x1234, 0));
        assertEquals("glBindBuffer: GL_INVALID_ENUM (0x0500)", e.getMessage());
        assertEquals(GL_INVALID_ENUM, e.getError());
        assertNull(e.getInfoLog());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the check took the error");

        int shader = debug.glCreateShader(GL_VERTEX_SHADER);
        debug.glShaderSource(shader, 1, new String[] {"#version 330 core\nvoid main() {\n  gl_Position = vec4(0.0);}}\n"},
            (int[]) null);
        e = assertThrows(GLException.class, () -> debug.glCompileShader(shader));
        String prefix = "glCompileShader: shader " + shader + " failed: 0:3(";
        assertTrue(e.getMessage().startsWith(prefix) && e.getMessage().contains("error: syntax error, unexpected '}'"),
            e.getMessage());
        assertEquals("glCompileShader", e.getFunction());
        assertEquals(GL_NO_ERROR, e.getError());
        assertEquals(gl.glGetShaderInfoLog(shader, 4096).strip(), e.getInfoLog());

        // A function declared and never defined: it compiles, and the link fails.
        int program = debug.glCreateProgram();
        int fragment = debug.glCreateShader(GL_FRAGMENT_SHADER);
        debug.glShaderSource(fragment, 1, new String[] {"#version 330 core\nout vec4 c;\nvec4 f();\n"
            + "void main() { c = f(); }\n"}, (int[]) null);
        debug.glCompileShader(fragment);
        debug.glAttachShader(program, fragment);
        e = assertThrows(GLException.class, () -> debug.glLinkProgram(program));
        assertTrue(e.getMessage().startsWith("glLinkProgram: program " + program + " failed: "), e.getMessage());
        assertFalse(e.getInfoLog().isEmpty());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aCorrectFrameGoesThroughDebugGL46Unchanged() {
        byte[] direct = draw(gl, gl);
        GL46 debug = new DebugGL46(gl);
        assertArrayEquals(direct, draw(gl, debug));
        assertTrue(((DebugGL46) debug).getWrapped() == gl);
        assertThrows(NullPointerException.class, () -> new DebugGL46(null));
    }

    @Test
    void featuresOfTheCurrentContext() {
        GLFeatures f = gl.features();
        assertTrue(f.major > 3 || f.major == 3 && f.minor >= 3, f.toString());
        String version = gl.glGetString(GL_VERSION);
        assertTrue(version.startsWith(f.major + "." + f.minor), version);
        assertEquals(gl.glGetInteger(GL_MAJOR_VERSION), f.major);
        assertEquals(gl.glGetInteger(GL_MINOR_VERSION), f.minor);
        assertEquals((gl.glGetInteger(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) != 0, f.core);
        assertTrue(f.OpenGL10 && f.OpenGL21 && f.OpenGL33);
        assertEquals(f.major >= 4, f.OpenGL40);
        assertEquals(f.major > 4 || f.major == 4 && f.minor >= 5, f.OpenGL45);
        // The flags and has() agree with the context's list, name by name.
        int n = gl.glGetInteger(GL_NUM_EXTENSIONS);
        assertEquals(n, f.extensions().size());
        for (int i = 0; i < n; i++)
            assertTrue(f.has(gl.glGetStringi(GL_EXTENSIONS, i)));
        assertEquals(f.has("GL_ARB_compute_shader"), f.GL_ARB_compute_shader);
        assertEquals(f.has("GL_ARB_debug_output"), f.GL_ARB_debug_output);
        assertTrue(f.has("GL_ARB_vertex_array_object") && f.GL_ARB_vertex_array_object, "Mesa has it");
        assertFalse(f.has("GL_TAVORO_no_such_extension"));
        assertThrows(NullPointerException.class, () -> f.has(null));
        assertEquals(f.toString(), new DebugGL46(gl).features().toString());
        assertEquals(GL_NO_ERROR, gl.glGetError());

        assertTrue(gl.isAvailable("glCreateBuffers"));
        assertFalse(gl.isAvailable("glNoSuchCommand"));
    }

    @Test
    void featuresWithoutAContextAreRefused() {
        ctx.free();
        IllegalStateException e = assertThrows(IllegalStateException.class, gl::features);
        assertEquals("features: no GL context is current", e.getMessage());
        assertTrue(ctx.makeCurrent());
    }
}
