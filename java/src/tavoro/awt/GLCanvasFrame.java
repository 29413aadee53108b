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
    /** A Canvas that never paints, so that AWT leaves GL's pixels alone. */
    public static class GLCanvas extends Canvas {
        private static final long serialVersionUID = 1L;

        /** A canvas of no size yet. */
        public GLCanvas() {
        }

        /**
         * Paints nothing.
         *
         * @param g not used
         */
        @Override
        public void paint(Graphics g) {
        }

        /**
         * Paints nothing, and clears nothing.
         *
         * @param g not used
         */
        @Override
        public void update(Graphics g) {
        }
    }

    /** The frame. */
    public final Frame frame;
    /** The canvas in it, to give to {@link tavoro.GLContext#GLContext(java.awt.Component, tavoro.GLCapabilities)}. */
    public final GLCanvas canvas;

    private GLCanvasFrame(Frame frame, GLCanvas canvas) {
        this.frame = frame;
        this.canvas = canvas;
    }

    /**
     * Opens a frame whose canvas is width x height and returns once the canvas
     * is shown on screen (within about five seconds).
     *
     * @param title the frame's title
     * @param width the canvas's width in pixels
     * @param height the canvas's height in pixels
     * @return the frame and its canvas
     * @throws IllegalStateException when AWT could not open the frame
     */
    public static GLCanvasFrame open(String title, int width, int height) {
        return open(title, width, height, 0, 0);
    }

    /**
     * The same, with the frame's top left corner at (x, y) on the screen.
     *
     * @param title the frame's title
     * @param width the canvas's width in pixels
     * @param height the canvas's height in pixels
     * @param x the frame's left edge on the screen
     * @param y the frame's top edge on the screen
     * @return the frame and its canvas
     * @throws IllegalStateException when AWT could not open the frame
     */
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
