package tavoro.gl;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static tavoro.GL46.*;

import java.util.HashSet;
import java.util.Set;

import org.junit.jupiter.api.Test;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.context.ChildProcess;
import tavoro.test.TestLibrary;

/**
 * Raw native pointers from Java (EGL images, client buffers, VDPAU and OpenCL
 * objects) on Mesa: refused before GL without the opt-in, whatever their
 * value; with tavoro.rawPointers=true they reach GL as they are.
 */
class RawPointersTest extends MesaGL46Test {
    static final long MADE_UP = 0x7654_3210_0000L;

    RawPointersTest() {
        super(16, 16);
    }

    interface Call {
        void run(GL46 gl, long pointer);
    }

    /** Each case: its extension, the argument's name, the call with the pointer. */
    static final Object[][] CASES = {
        {"GL_EXT_EGL_image_storage", "glEGLImageTargetTexStorageEXT: image",
            (Call) (gl, p) -> gl.glEGLImageTargetTexStorageEXT(GL_TEXTURE_2D, p, new int[] {GL_NONE})},
        {"GL_EXT_EGL_image_storage", "glEGLImageTargetTextureStorageEXT: image",
            (Call) (gl, p) -> gl.glEGLImageTargetTextureStorageEXT(1, p, new int[] {GL_NONE})},
        {"GL_EXT_external_buffer", "glBufferStorageExternalEXT: clientBuffer",
            (Call) (gl, p) -> gl.glBufferStorageExternalEXT(GL_ARRAY_BUFFER, 0, 16, p, 0)},
        {"GL_EXT_external_buffer", "glNamedBufferStorageExternalEXT: clientBuffer",
            (Call) (gl, p) -> gl.glNamedBufferStorageExternalEXT(1, 0, 16, p, 0)},
        {"GL_NV_vdpau_interop", "glVDPAUInitNV: vdpDevice", (Call) (gl, p) -> gl.glVDPAUInitNV(p, p)},
        {"GL_NV_vdpau_interop", "glVDPAURegisterVideoSurfaceNV: vdpSurface",
            (Call) (gl, p) -> gl.glVDPAURegisterVideoSurfaceNV(p, GL_TEXTURE_2D, 1, new int[] {1})},
        {"GL_ARB_cl_event", "glCreateSyncFromCLeventARB: context",
            (Call) (gl, p) -> gl.glCreateSyncFromCLeventARB(p, p, 0)},
    };

    static Set<String> extensions(GL46 gl) {
        Set<String> s = new HashSet<>();
        int[] n = new int[1];
        gl.glGetIntegerv(GL_NUM_EXTENSIONS, n);
        for (int i = 0; i < n[0]; i++)
            s.add(gl.glGetStringi(GL_EXTENSIONS, i));
        return s;
    }

    @Test
    void madeUpPointersAreRefusedBeforeGLWithoutTheOptIn() {
        assumeFalse(Boolean.getBoolean("tavoro.rawPointers"), "this JVM opted in");
        // Mesa has an entry for each, offered by the context or not.
        for (Object[] c : CASES) {
            String message = assertThrows(UnsupportedOperationException.class,
                                          () -> ((Call) c[2]).run(gl, MADE_UP), (String) c[1]).getMessage();
            assertEquals(c[1] + " is a raw native pointer that no one can check; start the JVM with "
                                 + "-Dtavoro.rawPointers=true to pass it to GL as it is",
                         message);
            assertEquals(GL_NO_ERROR, gl.glGetError(), (String) c[1]);
        }
    }

    @Test
    void theOptInPassesThePointerToGL() throws Exception {
        for (boolean checkJni : new boolean[] {true, false}) {
            ChildProcess p = ChildProcess.run(Child.class, checkJni);
            assertEquals(0, p.status, p.err);
            assertEquals("reached GL\n", p.out, p.err);
        }
    }

    /** Opts in before the first such call, then hands GL a null EGL image, which GL refuses with an error. */
    public static final class Child {
        public static void main(String[] args) {
            System.setProperty("tavoro.rawPointers", "true");
            TestLibrary.newGL();
            GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false);
            GLContext ctx = new GLContext(16, 16, new GLCapabilities());
            if (!ctx.open())
                System.exit(2);
            GL46 gl = new GL46();
            if (!extensions(gl).contains("GL_EXT_EGL_image_storage")) {
                System.out.println("not offered");
            } else {
                int[] tex = new int[1];
                gl.glGenTextures(1, tex);
                gl.glBindTexture(GL_TEXTURE_2D, tex[0]);
                gl.glEGLImageTargetTexStorageEXT(GL_TEXTURE_2D, 0L, new int[] {GL_NONE});
                System.out.println(gl.glGetError() != GL_NO_ERROR ? "reached GL" : "no error");
            }
            ctx.free();
            ctx.destroy();
        }
    }
}
