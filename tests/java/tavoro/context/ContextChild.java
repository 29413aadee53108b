package tavoro.context;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.awt.GLCanvasFrame;

/** Runs in a child JVM so that a test can see its exit status and native output. */
public final class ContextChild {
    public static void main(String[] args) throws Exception {
        Gl.load();
        switch (args[0]) {
        case "visual": {  // a stored pixel format number that does not exist
            GLCapabilities caps = new GLCapabilities();
            caps.nativeVisualID = Long.parseLong(args[1]);
            System.out.println("open: " + new GLContext(16, 16, caps).open());
            System.out.println("still running");
            break;
        }
        case "size": {  // an offscreen bitmap of the size given
            GLContext ctx = new GLContext(Integer.parseInt(args[1]), Integer.parseInt(args[2]), new GLCapabilities());
            System.out.println("open: " + ctx.open());
            System.out.println("still running");
            break;
        }
        case "impossible": {  // a GL version and profile the driver has not
            GLCapabilities caps = new GLCapabilities();
            caps.majorVersion = Integer.parseInt(args[1]);
            caps.minorVersion = Integer.parseInt(args[2]);
            caps.profile = Integer.parseInt(args[3]);
            System.out.println("open: " + new GLContext(16, 16, caps).open());
            System.out.println("fields: GL " + caps.majorVersion + "." + caps.minorVersion + ", profile " + caps.profile);
            break;
        }
        case "passes": {  // counters around many make-current/free passes
            GLContext.loadJAWT();
            GLCanvasFrame f = GLCanvasFrame.open("passes", 64, 48);
            GLContext ctx = new GLContext(f.canvas, new GLCapabilities());
            if (!ctx.open())
                System.exit(3);
            ctx.free();
            counters(ctx, f);
            int n = Integer.parseInt(args[1]);
            for (int i = 0; i < n; i++) {
                if (!ctx.makeCurrent())
                    System.exit(4);
                ctx.free();
            }
            counters(ctx, f);
            GLContext.tvoNativeDebug = true;
            GLContext second = new GLContext(f.canvas, new GLCapabilities());
            second.open();  // prints the live holders' bytes: two
            second.free();
            second.destroy();
            ctx.destroy();
            f.close();
            break;
        }
        default:
            System.exit(2);
        }
        System.out.flush();
        System.exit(0);
    }

    private static void counters(GLContext ctx, GLCanvasFrame f) {
        System.out.flush();
        ctx.lockJAWT(f.canvas, ctx.getHolder(), true);
        ctx.unlockJAWT(ctx.getHolder(), true);
    }

    private ContextChild() {
    }
}
