package tavoro.context;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Files;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.awt.GLCanvasFrame;

/** Contexts on a shown AWT Canvas, under Xvfb. */
@Tag("x11")
class WindowContextTest {
    static final int W = 64, H = 48;
    static GLCanvasFrame frame;
    static Point placed;

    @BeforeAll
    static void show() throws Exception {
        Gl.load();
        assertTrue(GLContext.loadJAWT());
        // Test JVMs may share one X server: keep this one's window clear of the others'.
        long pid = ProcessHandle.current().pid();
        placed = new Point((int) (pid % 12) * 100, (int) (pid / 12 % 9) * 110);
        frame = GLCanvasFrame.open("tavoro context test", W, H, placed.x, placed.y);
        assertTrue(frame.canvas.isShowing());
    }

    @AfterAll
    static void close() {
        frame.close();
    }

    @Test
    void rendersReadsBackAndShowsWhatItDrew() throws Exception {
        GLContext ctx = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(ctx.open());
        assertEquals(ctx.getHolder(), ctx.getWindowHandle());
        assertTrue(ctx.getHolder() != 0);
        assertEquals(0L, ctx.getPixmapHandle());
        assertTrue(ctx.getCapabilities().nativeVisualID > 0);
        assertEquals(1, ctx.getCapabilities().buffer);
        assertTrue(ctx.free());
        for (int pass = 0; pass < 3; pass++) {
            assertTrue(ctx.makeCurrent(), "pass " + pass);
            Gl.scene(W, H);
            int[] px = new int[W * H];
            ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, px);
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    Boolean red = Gl.red(x, y, W, H);
                    if (red != null)
                        assertEquals(red ? 0xFF0000FF : 0xFFFF0000, px[y * W + x], "pixel " + x + "," + y);
                }
            assertTrue(ctx.swap());
            assertTrue(ctx.free());
        }
        // What the X server shows: rows counted from the top there. AWT may
        // learn where the window went (and the server may show the last swap)
        // a little later: look again for a while before calling it wrong.
        Robot robot = new Robot();
        int wrong = -1;
        for (int attempt = 0; attempt < 30 && wrong != 0; attempt++) {
            if (attempt > 0)
                Thread.sleep(100);
            // With no window manager AWT sometimes never learns the window's
            // place and says (0, 0): the place it was opened at counts too.
            Point inFrame = frame.canvas.getLocation();
            Point[] places = {frame.canvas.getLocationOnScreen(),
                              new Point(placed.x + inFrame.x, placed.y + inFrame.y)};
            for (Point at : places) {
                BufferedImage shot = robot.createScreenCapture(new Rectangle(at.x, at.y, W, H));
                int off = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        Boolean red = Gl.red(x, H - 1 - y, W, H);
                        if (red != null && (shot.getRGB(x, y) & 0xFFFFFF) != (red ? 0xFF0000 : 0x0000FF))
                            off++;
                    }
                wrong = wrong < 0 ? off : Math.min(wrong, off);
            }
        }
        assertEquals(0, wrong, "pixels the screen shows differently");

        // The surface has settled: a plain lock succeeds and reports no change.
        assertTrue(ctx.lockJAWT(frame.canvas, ctx.getHolder(), false));
        assertFalse(ctx.hasJAWTSurfaceChanged(ctx.getHolder()));
        assertTrue(ctx.unlockJAWT(ctx.getHolder(), false));
        assertFalse(ctx.lockJAWT(frame.canvas, 0, false));

        assertTrue(ctx.destroy());
        assertEquals(0L, ctx.getHolder());
        assertFalse(ctx.destroy());
        assertFalse(ctx.makeCurrent());
    }

    @Test
    void displayListsAreSharedBetweenWindowContexts() throws Exception {
        GLContext a = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(a.open());
        int list = (Integer) Gl.call("glGenLists", 1);
        Gl.call("glNewList", list, 0x1300);
        Gl.call("glColor3f", 0f, 1f, 0f);
        Gl.call("glRectf", -1f, -1f, 1f, 1f);
        Gl.call("glEndList");
        assertTrue(a.free());
        GLContext b = new GLContext(frame.canvas, new GLCapabilities());
        b.shareWith(a);
        assertTrue(b.open());
        assertTrue(b.makeCurrent());
        Gl.call("glViewport", 0, 0, W, H);
        Gl.call("glClear", Gl.GL_COLOR_BUFFER_BIT);
        Gl.call("glCallList", list);
        int[] px = new int[1];
        b.tvoReadPixelGL2AWT(0, 0, 0, W / 2, H / 2, 1, 1, Gl.GL_RGBA, Gl.GL_UNSIGNED_BYTE, Gl.GL_BACK, px);
        assertEquals(0xFF00FF00, px[0]);
        assertTrue(b.free());
        assertTrue(b.destroy());
        assertTrue(a.destroy());
    }

    @Test
    void openDestroyCyclesLeaveMemoryAndDescriptorsFlat() throws Exception {
        for (int i = 0; i < 50; i++)
            cycle();
        long rss = rssKb();
        int fds = new File("/proc/self/fd").list().length;
        for (int i = 0; i < 1000; i++)
            cycle();
        // Other threads of the VM may close a descriptor meanwhile; a leak only adds.
        int after = new File("/proc/self/fd").list().length;
        assertTrue(after <= fds, "descriptors grew from " + fds + " to " + after);
        long grown = rssKb() - rss;
        assertTrue(grown < 8 * 1024, "resident memory grew by " + grown + " kB");
    }

    private static void cycle() {
        GLContext c = new GLContext(frame.canvas, new GLCapabilities());
        assertTrue(c.open());
        c.free();
        assertTrue(c.destroy());
    }

    private static long rssKb() throws Exception {
        for (String line : Files.readAllLines(new File("/proc/self/status").toPath()))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return 0;
    }

    @Test
    void tenThousandPassesLeaveTheCountersWhereTheyStarted() throws Exception {
        ChildProcess c = ChildProcess.run("passes", "10000");
        assertEquals(0, c.status, c.out + c.err);
        int[] gds = values(c.out, "\\(eo close unlock\\): gds=(-?\\d+)");
        int[] gdsi = values(c.out, "\\(eo unlock\\): gdsi=(-?\\d+)");
        // The first two reports come before and after the passes; the debug open that follows adds more.
        assertTrue(gds.length >= 2 && gdsi.length >= 2, c.out);
        assertEquals(gds[0], gds[1]);
        assertEquals(0, gds[1]);
        assertEquals(gdsi[0], gdsi[1]);
        assertEquals(0, gdsi[1]);
        int[] mem = values(c.out, "\\(create open\\): mem (\\d+)");
        assertEquals(1, mem.length, c.out);
        assertTrue(mem[0] > 0);
        assertEquals(0, mem[0] % 2);  // the two holders alive then, nothing left over
        assertFalse(c.err.contains("WARNING"), c.err);
    }

    private static int[] values(String text, String regex) {
        Matcher m = Pattern.compile(regex).matcher(text);
        java.util.List<Integer> v = new java.util.ArrayList<>();
        while (m.find())
            v.add(Integer.parseInt(m.group(1)));
        return v.stream().mapToInt(Integer::intValue).toArray();
    }
}
