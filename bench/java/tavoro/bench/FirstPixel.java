package tavoro.bench;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLFuncZekJNInf;
import tavoro.Natives;

/**
 * A program's start, as short as it gets: loads the plain build with
 * Natives.load (from java.library.path or the natives jar, whichever the
 * command line offers), fills the tables, opens an offscreen context, clears
 * it and reads one pixel back, then prints it. With "bare" it prints at once:
 * the JVM's own start.
 */
public final class FirstPixel {
    private FirstPixel() {
    }

    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals("bare")) {
            System.out.println("pixel bare");
            return;
        }
        Natives.load("TavoroZekTvoJNI13nf");
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL library");
        GLContext ctx = new GLContext(16, 16, new GLCapabilities());
        if (!ctx.open())
            throw new IllegalStateException("no offscreen context");
        GLFuncZekJNInf gl = new GLFuncZekJNInf();
        gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
        gl.glClear(0x4000);
        byte[] pixel = new byte[4];
        gl.glReadPixels(0, 0, 1, 1, 0x1908, 0x1401, pixel);
        System.out.printf("pixel %02x%02x%02x%02x%n", pixel[0], pixel[1], pixel[2], pixel[3]);
        System.out.flush();
        ctx.destroy();
    }
}
