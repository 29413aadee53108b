package tavoro.gl;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/**
 * A child JVM: a debug listener that throws the text it hears, during the
 * texture image queries the library sizes with GL queries of its own; prints
 * what came out of each.
 */
public final class ThrowingListenerChild {
    private ThrowingListenerChild() {}

    /**
     * Runs the calls.
     *
     * @param args none
     */
    public static void main(String[] args) {
        TestLibrary.useMachineGL();
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        if (!ctx.open())
            throw new IllegalStateException("no context");
        GL46 gl = new GL46();
        int[] texture = new int[1];
        gl.glGenTextures(1, texture);
        gl.glBindTexture(GL46.GL_TEXTURE_2D, texture[0]);
        gl.glTexImage2D(GL46.GL_TEXTURE_2D, 0, GL46.GL_RGBA, 4, 4, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glEnable(GL46.GL_DEBUG_OUTPUT);
        gl.glDebugMessageCallback((source, type, id, severity, text) -> {
            throw new IllegalStateException(text);
        });
        Runnable[] calls = {
            () -> gl.glGetTexImage(GL46.GL_TEXTURE_2D, 99, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, new byte[64]),
            () -> gl.glGetTexImage(0x1234, 0, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, new int[16]),
            () -> gl.glGetCompressedTexImage(GL46.GL_TEXTURE_2D, 0, new byte[64]),
            () -> gl.glGetCompressedTexImage(GL46.GL_TEXTURE_2D, -3, new byte[64]),
        };
        for (Runnable c : calls)
            try {
                c.run();
                System.out.println("returned");
            } catch (IllegalStateException e) {
                System.out.println("threw: " + e.getMessage());
            }
        gl.glDebugMessageCallback(null);
        ctx.free();
        ctx.destroy();
    }
}
