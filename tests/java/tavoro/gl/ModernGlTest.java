package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tavoro.GLEnum.*;

import java.lang.ref.WeakReference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.GLDebugListener;
import tavoro.GLFunc;
import tavoro.test.TestLibrary;

/**
 * GL46 against Mesa on an offscreen context: GLSL programs, a draw from a
 * vertex buffer through a vertex array into a framebuffer object read back
 * exactly, debug messages in a Java listener, and the build's GL 1.1 class
 * on the same context.
 */
class ModernGlTest extends MesaGL46Test {
    static final int W = 16, H = 8;
    static final String VERTEX = "#version 330 core\n"
            + "layout(location = 0) in vec2 position;\n"
            + "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    static final String FRAGMENT = "#version 330 core\n"
            + "uniform vec4 colour;\n"
            + "out vec4 result;\n"
            + "void main() { result = colour; }\n";
    /** The left half of the viewport, as a triangle strip. */
    static final float[] LEFT_HALF = {-1, -1, 0, -1, -1, 1, 0, 1}, RIGHT_HALF = {0, -1, 1, -1, 0, 1, 1, 1};

    static GLFunc old;

    ModernGlTest() {
        super(W, H);
    }

    @BeforeAll
    static void load() {
        old = (GLFunc) TestLibrary.newGL();
    }

    @AfterEach
    void dropListener() {
        if (ctx.getNativeContext() != 0 && ctx.makeCurrent())
            gl.glDebugMessageCallback(null);
    }

    int program() {
        return program(VERTEX, FRAGMENT);
    }

    /** A framebuffer object over a W x H RGBA8 texture, bound. */
    int framebuffer() {
        int[] t = new int[1], f = new int[1];
        gl.glGenTextures(1, t);
        gl.glBindTexture(GL_TEXTURE_2D, t[0]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glGenFramebuffers(1, f);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, f[0]);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t[0], 0);
        assertEquals(GL_FRAMEBUFFER_COMPLETE, gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        return f[0];
    }

    /** A vertex array whose attribute 0 reads 2 floats a vertex from a new buffer, bound. */
    int vertexArray(float[] data) {
        int[] a = new int[1], b = new int[1];
        gl.glGenVertexArrays(1, a);
        gl.glBindVertexArray(a[0]);
        gl.glGenBuffers(1, b);
        gl.glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, 4L * data.length, data, GL_STATIC_DRAW);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 8, 0L);
        gl.glEnableVertexAttribArray(0);
        return a[0];
    }

    static void assertPixels(int[] rgba, int left, int right) {
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                assertEquals(x < W / 2 ? left : right, rgba[y * W + x],
                        String.format("pixel %d,%d: %08x", x, y, rgba[y * W + x]));
    }

    @Test
    void compilesAndLinksAndACompileErrorsLogIsAString() {
        int good = shader(GL_FRAGMENT_SHADER, FRAGMENT);
        int[] status = {-1};
        gl.glGetShaderiv(good, GL_COMPILE_STATUS, status);
        assertEquals(GL_TRUE, status[0]);
        assertEquals("", gl.glGetShaderInfoLog(good, 1024));
        assertNotEquals(0, program());

        int bad = shader(GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { undeclared = 1.0; }\n");
        gl.glGetShaderiv(bad, GL_COMPILE_STATUS, status);
        assertEquals(GL_FALSE, status[0]);
        String log = gl.glGetShaderInfoLog(bad, 1024);
        assertTrue(log.contains("undeclared") && log.toLowerCase().contains("error"), log);
        // A short buffer keeps the start of the log.
        assertEquals(log.substring(0, 9), gl.glGetShaderInfoLog(bad, 10));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void drawsFromAVertexBufferThroughAVertexArrayIntoAFramebuffer() {
        int program = program();
        framebuffer();
        vertexArray(LEFT_HALF);
        gl.glViewport(0, 0, W, H);
        gl.glClearColor(0, 0, 1, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(program);
        gl.glUniform4f(gl.glGetUniformLocation(program, "colour"), 1f, 0.2f, 0f, 1f);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        int[] px = new int[W * H];
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // RGBA bytes read as little-endian ints.
        assertPixels(px, 0xff0033ff, 0xffff0000);

        // The same vertices replaced from a direct buffer: now the right half.
        FloatBuffer right = ByteBuffer.allocateDirect(32).order(ByteOrder.nativeOrder()).asFloatBuffer();
        right.put(RIGHT_HALF).flip();
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, 32, right);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px);
        assertPixels(px, 0xffff0000, 0xff0033ff);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** Records messages as "source type id severity thread: text". */
    static final class Recorder implements GLDebugListener {
        final List<String> lines = new ArrayList<>();
        RuntimeException toThrow;

        @Override
        public void message(int source, int type, int id, int severity, String text) {
            lines.add(String.format("%x %x %d %x %s: %s", source, type, id, severity,
                    Thread.currentThread().getName(), text));
            if (toThrow != null)
                throw toThrow;
        }
    }

    @Test
    void aDebugMessageReachesTheListenerOnTheCallingThread() {
        Recorder r = new Recorder();
        gl.glEnable(GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback(r);
        assertTrue(gl.glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
        gl.glEnable(0xDEAD);  // an invalid enum
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        assertEquals(1, r.lines.size(), r.lines.toString());
        String thread = Thread.currentThread().getName();
        String first = r.lines.get(0);
        assertTrue(first.startsWith(String.format("%x %x ", GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR)), first);
        assertTrue(first.contains(String.format(" %x %s: ", GL_DEBUG_SEVERITY_HIGH, thread)), first);
        assertTrue(first.contains("GL_INVALID_ENUM"), first);

        gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 7,
                GL_DEBUG_SEVERITY_NOTIFICATION, -1, "frame \u00e9t\u00e9 begins");
        assertEquals(String.format("%x %x 7 %x %s: frame \u00e9t\u00e9 begins", GL_DEBUG_SOURCE_APPLICATION,
                GL_DEBUG_TYPE_MARKER, GL_DEBUG_SEVERITY_NOTIFICATION, thread), r.lines.get(1));

        gl.glDebugMessageCallback(null);
        gl.glEnable(0xDEAD);
        assertEquals(2, r.lines.size());
        gl.glGetError();
    }

    @Test
    void aListenersExceptionLeavesTheGlCallThatCausedIt() {
        Recorder r = new Recorder();
        r.toThrow = new IllegalStateException("stop");
        gl.glEnable(GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback(r);
        // The scalar native, one of the catalogue's array natives, a String result.
        Runnable[] calls = {
            () -> gl.glEnable(0xDEAD),
            () -> gl.glGetIntegerv(0xDEAD, new int[16]),
            () -> assertNull(gl.glGetStringi(0xDEAD, 0)),
        };
        for (Runnable call : calls) {
            IllegalStateException e = assertThrows(IllegalStateException.class, call::run);
            assertSame(r.toThrow, e);
            gl.glGetError();
        }
        assertEquals(calls.length, r.lines.size(), r.lines.toString());
    }

    @Test
    void aListenerIsReleasedWhenItsContextIsDestroyed() throws Exception {
        Recorder r = new Recorder();
        WeakReference<Recorder> weak = new WeakReference<>(r);
        gl.glDebugMessageCallback(r);
        r = null;
        ctx.free();
        assertTrue(ctx.destroy());
        for (int i = 0; i < 20 && weak.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        assertNull(weak.get());
    }

    @Test
    void aMappedBufferIsADirectBufferOverTheWholeObject() {
        int[] id = new int[1];
        gl.glGenBuffers(1, id);
        gl.glBindBuffer(GL_ARRAY_BUFFER, id[0]);
        float[] data = {1, 2, 3, 4, 5};
        gl.glBufferData(GL_ARRAY_BUFFER, 4 * data.length, data, GL_STATIC_DRAW);

        // The bound target's and the named object's maps both span the buffer's size.
        for (boolean named : new boolean[] {false, true}) {
            ByteBuffer m = named ? gl.glMapNamedBuffer(id[0], GL_READ_ONLY) : gl.glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY);
            assertTrue(m.isDirect());
            assertEquals(4 * data.length, m.capacity());
            assertEquals(5f, m.order(ByteOrder.nativeOrder()).getFloat(16));
            assertTrue(named ? gl.glUnmapNamedBuffer(id[0]) : gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        }
        ByteBuffer range = gl.glMapBufferRange(GL_ARRAY_BUFFER, 8, 8, GL_MAP_READ_BIT);
        assertEquals(8, range.capacity());
        assertEquals(3f, range.order(ByteOrder.nativeOrder()).getFloat(0));
        assertTrue(gl.glUnmapBuffer(GL_ARRAY_BUFFER));
        gl.glDeleteBuffers(1, id);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void theGl11ClassAndGl46MixOnOneContext() {
        assertTrue(gl instanceof GLFunc);
        int program = program();
        int vao = vertexArray(LEFT_HALF);
        old.glViewport(0, 0, W, H);
        old.glClearColor(0, 0, 1, 1);
        old.glClear(GL_COLOR_BUFFER_BIT);
        // Fixed function, immediate mode, through the old class: the right half green.
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        old.glColor3f(0, 1, 0);
        old.glBegin(GL_QUADS);
        old.glVertex2f(0, -1);
        old.glVertex2f(1, -1);
        old.glVertex2f(1, 1);
        old.glVertex2f(0, 1);
        old.glEnd();
        // The shader through GL46: the left half.
        gl.glUseProgram(program);
        gl.glBindVertexArray(vao);
        gl.glUniform4f(gl.glGetUniformLocation(program, "colour"), 1f, 0.2f, 0f, 1f);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glUseProgram(0);
        gl.glBindVertexArray(0);
        old.glFinish();
        int[] px = new int[W * H];
        int buffer = ctx.getCapabilities().isDoubleBuffered() ? GL_BACK : GL_FRONT;
        old.glReadBuffer(buffer);
        old.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px);
        assertPixels(px, 0xff0033ff, 0xff00ff00);
        // GL46 serves a GL 1.1 program too: the same read through it.
        int[] again = new int[W * H];
        GLFunc asOld = gl;
        asOld.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, again);
        assertPixels(again, 0xff0033ff, 0xff00ff00);
        assertEquals(GL_NO_ERROR, old.glGetError());
        assertFalse(gl.glIsEnabled(GL_DEBUG_OUTPUT));
    }
}
