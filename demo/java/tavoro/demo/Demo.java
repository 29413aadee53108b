package tavoro.demo;

import static tavoro.GLEnum.*;
import static tavoro.GLUEnum.*;

import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.event.WindowListener;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.File;
import java.io.IOException;
import java.nio.file.Path;
import java.util.EnumSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

import javax.imageio.ImageIO;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLFunc;
import tavoro.GLFuncZekJNI;
import tavoro.GLUFunc;
import tavoro.GLUFuncZekJNI;
import tavoro.Natives;
import tavoro.awt.GLCanvasFrame;

/**
 * The demo: one scene drawn with every part of the library. Without a display
 * it renders offscreen, writes the frame as a PNG and checks it; with one it
 * animates the scene in a window until the window is closed.
 */
public final class Demo {
    private static final String USAGE = String.join("\n",
            "usage: java -jar build/demo.jar [options] [OUTPUT.png]",
            "  --headless        render offscreen (the default without DISPLAY), write OUTPUT.png (demo.png)",
            "  --window          animate in a window (the default with DISPLAY)",
            "  --size WxH        frame size (640x480)",
            "  --frames N        headless: frames to time (60); window: close the window after N frames",
            "  --resize-to WxH   window: resize the canvas halfway through --frames",
            "  --screenshot F    window: capture what the screen shows at the last frame into F and check it",
            "  --fonts DIR       load the fonts from DIR (sans.glf, mono.glf, sans.bmf) instead of tavoro.jar",
            "  --gl LIB --glu LIB  GL and GLU libraries (libGL.so.1, libGLU.so.1)",
            "  --skip ELEMENT    leave an element out (quadrics, polygon, solid-text, console, wired-text,",
            "                    shader, bitmap); the self-check then reports it missing");

    private int width = 640, height = 480, frames = -1;
    private int resizeW, resizeH;
    private Boolean window;
    private String output = "demo.png", screenshot, fontDir, glLib = "libGL.so.1", gluLib = "libGLU.so.1";
    private final Set<Element> shown = EnumSet.allOf(Element.class);
    private GLFunc gl;
    private GLUFunc glu;

    public static void main(String[] args) {
        Demo d = new Demo();
        int status;
        try {
            d.parse(args);
            status = d.run();
        } catch (IllegalArgumentException e) {
            System.err.println("demo: " + e.getMessage() + "\n" + USAGE);
            status = 2;
        } catch (Exception e) {
            System.err.println("demo: " + e);
            e.printStackTrace();
            status = 1;
        }
        System.exit(status);
    }

    private void parse(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            switch (a) {
                case "--headless": window = false; break;
                case "--window": window = true; break;
                case "--size": { int[] s = size(value(args, ++i)); width = s[0]; height = s[1]; break; }
                case "--frames": frames = Integer.parseInt(value(args, ++i)); break;
                case "--resize-to": { int[] s = size(value(args, ++i)); resizeW = s[0]; resizeH = s[1]; break; }
                case "--screenshot": screenshot = value(args, ++i); break;
                case "--fonts": fontDir = value(args, ++i); break;
                case "--gl": glLib = value(args, ++i); break;
                case "--glu": gluLib = value(args, ++i); break;
                case "--skip": shown.remove(Element.byName(value(args, ++i))); break;
                case "-h": case "--help": System.out.println(USAGE); System.exit(0); break;
                default:
                    if (a.startsWith("-"))
                        throw new IllegalArgumentException("unknown option " + a);
                    output = a;
            }
        }
    }

    private static String value(String[] args, int i) {
        if (i >= args.length)
            throw new IllegalArgumentException(args[i - 1] + " needs a value");
        return args[i];
    }

    private static int[] size(String s) {
        String[] p = s.toLowerCase(Locale.ROOT).split("x");
        try {
            int[] r = {Integer.parseInt(p[0]), Integer.parseInt(p[1])};
            if (p.length == 2 && r[0] >= 32 && r[1] >= 32 && r[0] <= 8192 && r[1] <= 8192)
                return r;
        } catch (NumberFormatException | ArrayIndexOutOfBoundsException e) {
            // reported below
        }
        throw new IllegalArgumentException("bad size " + s + " (WxH, 32 to 8192)");
    }

    private int run() throws Exception {
        String display = System.getenv("DISPLAY");
        boolean win = window != null ? window : display != null && !display.isEmpty();
        if (win && (display == null || display.isEmpty()))
            throw new IllegalArgumentException("--window needs an X display (DISPLAY is not set)");
        if (!win)
            System.setProperty("java.awt.headless", "true");
        else
            System.setProperty("sun.awt.noerasebackground", "true");

        // The diagnostic build; the plain one is TavoroZekTvoJNI13nf with GLFuncZekJNInf and GLUFuncZekJNInf.
        Natives.load("TavoroZekTvoJNI13tst");
        gl = new GLFuncZekJNI();
        glu = new GLUFuncZekJNI();
        if (!GLContext.tvoFetchGLFunctions0(glLib, gluLib, false, false, false))
            throw new IllegalStateException("cannot load " + glLib + " and " + gluLib);
        Path fonts = fontDir == null ? null : Path.of(fontDir);
        return win ? window(fonts) : headless(fonts);
    }

    private static GLCapabilities capabilities() {
        GLCapabilities caps = new GLCapabilities();
        caps.buffer = 1;
        caps.depthBits = 24;
        return caps;
    }

    // ---- offscreen -------------------------------------------------------------------------------------------

    private int headless(Path fontDir) throws Exception {
        GLContext ctx = new GLContext(width, height, capabilities());
        if (!ctx.open())
            throw new IllegalStateException("cannot open an offscreen context of " + width + "x" + height);
        Scene scene = new Scene(gl, glu, new GL46(), shown);
        int buffer;
        BufferedImage image;
        double perFrame, best = Double.MAX_VALUE, readMs;
        try {
            scene.create(ctx, fontDir);
            buffer = ctx.getCapabilities().buffer == 1 ? GL_BACK : GL_FRONT;
            System.out.println("GL renderer: " + scene.renderer + " (" + scene.gl.glGetString(GL_VENDOR) + ", GL "
                    + scene.version + ")");
            System.out.println("context: offscreen " + width + "x" + height + ", " + ctx.getCapabilities());
            System.out.println("GLSL rings: on a context of their own, GL " + scene.rings.coreVersion());
            int timed = frames > 0 ? frames : 60;
            for (int i = 0; i < 5; i++)
                offscreenFrame(ctx, scene, i / 30.0, i);
            long all = System.nanoTime();
            for (int i = 0; i < timed; i++) {
                long t0 = System.nanoTime();
                offscreenFrame(ctx, scene, i / 30.0, i);
                best = Math.min(best, (System.nanoTime() - t0) / 1e6);
            }
            perFrame = (System.nanoTime() - all) / 1e6 / timed;
            // The frame that is written: a fixed moment of the animation.
            offscreenFrame(ctx, scene, 1.2, timed);
            image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
            readMs = Double.MAX_VALUE;
            for (int i = 0; i < 5; i++) {
                long r0 = System.nanoTime();
                readBack(ctx, image, buffer);
                readMs = Math.min(readMs, (System.nanoTime() - r0) / 1e6);
            }
            int err = scene.gl.glGetError();
            if (err != GL_NO_ERROR)
                System.out.println("GL error after the frame: 0x" + Integer.toHexString(err));
            System.out.printf(Locale.ROOT, "time per frame: %.2f ms (mean of %d frames, fastest %.2f ms, %dx%d),"
                    + " readback %.2f ms (fastest of 5)%n", perFrame, timed, best, width, height, readMs);
            System.out.println("tessellator: " + scene.polygon.primitives + " primitives from "
                    + scene.polygon.vertexCalls + " vertex callbacks into Java per frame");
            scene.dispose();
        } finally {
            ctx.free();
            ctx.destroy();
        }
        File out = new File(output);
        if (!ImageIO.write(image, "png", out))
            throw new IOException("no PNG writer");
        System.out.println("wrote " + out.getPath());
        return report(image);
    }

    /** One offscreen frame: the rings on their own context, then the scene on ctx, finished. */
    private void offscreenFrame(GLContext ctx, Scene scene, double t, long frame) {
        ctx.free();
        scene.prepare(t);
        if (!ctx.makeCurrent())
            throw new IllegalStateException("the offscreen context cannot be made current");
        scene.draw(width, height, t, frame);
        scene.gl.glFinish();
    }

    /** glReadPixels straight into the image's own int array, then rows turned top-down. */
    static void readBack(GLContext ctx, BufferedImage image, int buffer) {
        int w = image.getWidth(), h = image.getHeight();
        int[] px = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
        ctx.tvoReadPixelGL2AWT(w, 0, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, buffer, px);
        int[] row = new int[w];
        for (int top = 0, bottom = h - 1; top < bottom; top++, bottom--) {
            System.arraycopy(px, top * w, row, 0, w);
            System.arraycopy(px, bottom * w, px, top * w, w);
            System.arraycopy(row, 0, px, bottom * w, w);
        }
    }

    /** Prints the self-check of an image; 0 when every element was found. */
    private static int report(BufferedImage image) {
        int w = image.getWidth(), h = image.getHeight();
        int[] rgb = image.getRGB(0, 0, w, h, null, 0, w);
        List<SelfCheck.Result> results = new SelfCheck(rgb, w, h).run();
        int found = 0;
        for (SelfCheck.Result r : results) {
            System.out.println(r);
            if (r.found)
                found++;
        }
        System.out.println("self-check: " + found + " of " + results.size() + " elements found"
                + (found == results.size() ? "" : ": FAILED"));
        return found == results.size() ? 0 : 1;
    }

    // ---- window ----------------------------------------------------------------------------------------------

    private volatile boolean closing;
    private long drawn, refusals;

    private int window(Path fontDir) throws Exception {
        if (!GLContext.loadJAWT())
            throw new IllegalStateException("cannot load JAWT from " + System.getProperty("java.home"));
        GLCanvasFrame f = GLCanvasFrame.open("tavoro demo", width, height, 40, 40);
        if (!f.canvas.isShowing())
            throw new IllegalStateException("the window did not show");
        // The GL context goes before the canvas does: closing only asks the render loop to stop.
        EventQueue.invokeAndWait(() -> {
            for (WindowListener l : f.frame.getWindowListeners())
                f.frame.removeWindowListener(l);
            f.frame.addWindowListener(new WindowAdapter() {
                @Override
                public void windowClosing(WindowEvent e) {
                    closing = true;
                }
            });
            f.frame.setResizable(true);
        });
        GLContext ctx = new GLContext(f.canvas, capabilities());
        if (!ctx.open())
            throw new IllegalStateException("cannot open a context on the canvas");
        Scene scene = new Scene(gl, glu, new GL46(), shown);
        int status = 0;
        try {
            scene.create(ctx, fontDir);
            System.out.println("GL renderer: " + scene.renderer + " (GL " + scene.version + ")");
            System.out.println("context: window, " + ctx.getCapabilities());
            System.out.println("GLSL rings: on a context of their own, GL " + scene.rings.coreVersion());
            ctx.free();
            status = animate(f, ctx, scene);
        } finally {
            if (ctx.makeCurrent()) {
                scene.dispose();
                ctx.free();
            }
            ctx.destroy();
            f.close();
        }
        System.out.println("window closed after " + drawn + " frames; make-current refused " + refusals
                + " times (surface changed)");
        return status;
    }

    private int animate(GLCanvasFrame f, GLContext ctx, Scene scene) throws Exception {
        long start = System.nanoTime(), reportAt = start + 2_000_000_000L, refused = 0;
        double frameMs = 0;
        int status = 0, lastW = -1, lastH = -1;
        while (!closing) {
            int w = f.canvas.getWidth(), h = f.canvas.getHeight();
            long t0 = System.nanoTime();
            double t = (t0 - start) / 1e9;
            scene.prepare(t);  // the rings' own context, before this one is current
            if (!ctx.makeCurrent()) {
                // A resized or re-shown surface refuses one make-current; the next one takes it.
                refusals++;
                if (++refused > 500)
                    throw new IllegalStateException("the canvas refuses the context");
                Thread.sleep(5);
                continue;
            }
            refused = 0;
            scene.draw(w, h, t, drawn);
            scene.gl.glFinish();
            frameMs = (System.nanoTime() - t0) / 1e6;
            ctx.swap();
            ctx.free();
            drawn++;
            if (w != lastW || h != lastH) {
                System.out.println("canvas " + w + "x" + h);
                lastW = w;
                lastH = h;
            }
            if (t0 > reportAt) {
                System.out.printf(Locale.ROOT, "time per frame: %.2f ms (%dx%d), %.1f frames/s%n", frameMs, w, h,
                        drawn / ((t0 - start) / 1e9));
                reportAt = t0 + 2_000_000_000L;
            }
            if (frames > 0 && resizeW > 0 && drawn == frames / 2)
                EventQueue.invokeAndWait(() -> {
                    f.canvas.setPreferredSize(new Dimension(resizeW, resizeH));
                    f.frame.pack();
                });
            if (frames > 0 && drawn == frames) {
                System.out.printf(Locale.ROOT, "time per frame: %.2f ms (%dx%d)%n", frameMs, w, h);
                if (screenshot != null)
                    status = screenshot(f, w, h);
                Toolkit.getDefaultToolkit().getSystemEventQueue()
                        .postEvent(new WindowEvent(f.frame, WindowEvent.WINDOW_CLOSING));
            }
            Thread.sleep(Math.max(1, 16 - (long) frameMs));
        }
        return status;
    }

    /** What the X server shows of the canvas, checked like the offscreen frame. */
    private int screenshot(GLCanvasFrame f, int w, int h) throws Exception {
        Thread.sleep(200);
        Point at = f.canvas.getLocationOnScreen();
        // With no window manager AWT sometimes never learns where the window
        // is and says (0, 0); the frame's own place is known then.
        if (at.x == 0 && at.y == 0) {
            Point frameAt = f.frame.getLocation();
            at = new Point(frameAt.x + f.canvas.getX(), frameAt.y + f.canvas.getY());
        }
        BufferedImage shot = new Robot().createScreenCapture(new Rectangle(at.x, at.y, w, h));
        ImageIO.write(shot, "png", new File(screenshot));
        System.out.println("screen shows the canvas " + w + "x" + h + " at " + at.x + "," + at.y + ", wrote "
                + screenshot);
        return report(shot);
    }
}
