package tavoro.awt;

import java.awt.Canvas;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Graphics;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.lang.reflect.InvocationTargetException;

/**
 * A Frame holding one Canvas that leaves GL output alone: AWT paints nothing
 * over it. Run with -Dsun.awt.noerasebackground=true so that AWT does not
 * clear it either.
 */
public class GLCanvasFrame {
    /** A Canvas that never paints. */
    public static class GLCanvas extends Canvas {
        private static final long serialVersionUID = 1L;

        @Override
        public void paint(Graphics g) {
        }

        @Override
        public void update(Graphics g) {
        }
    }

    public final Frame frame;
    public final GLCanvas canvas;

    private GLCanvasFrame(Frame frame, GLCanvas canvas) {
        this.frame = frame;
        this.canvas = canvas;
    }

    /**
     * Opens a frame whose canvas is width x height and returns once the canvas
     * is shown on screen (within about five seconds).
     */
    public static GLCanvasFrame open(String title, int width, int height) {
        return open(title, width, height, 0, 0);
    }

    /** The same, with the frame's top left corner at (x, y) on the screen. */
    public static GLCanvasFrame open(String title, int width, int height, int x, int y) {
        final GLCanvasFrame[] made = new GLCanvasFrame[1];
        try {
            EventQueue.invokeAndWait(() -> {
                Frame f = new Frame(title);
                GLCanvas c = new GLCanvas();
                c.setSize(width, height);
                f.add(c);
                f.setResizable(false);
                f.addWindowListener(new WindowAdapter() {
                    @Override
                    public void windowClosing(WindowEvent e) {
                        f.dispose();
                    }
                });
                f.pack();
                f.setLocation(x, y);
                f.setVisible(true);
                made[0] = new GLCanvasFrame(f, c);
            });
        } catch (InterruptedException | InvocationTargetException e) {
            throw new IllegalStateException("cannot open a frame", e);
        }
        GLCanvasFrame g = made[0];
        long end = System.currentTimeMillis() + 5000;
        while (System.currentTimeMillis() < end && !(g.canvas.isShowing() && g.canvas.getWidth() > 0)) {
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                break;
            }
        }
        return g;
    }

    /** Disposes the frame; destroy its GL contexts first. */
    public void close() {
        try {
            EventQueue.invokeAndWait(frame::dispose);
        } catch (InterruptedException | InvocationTargetException e) {
            frame.dispose();
        }
    }
}
