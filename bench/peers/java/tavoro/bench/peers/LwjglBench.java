package tavoro.bench.peers;

import java.nio.ByteBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.file.Path;

import org.lwjgl.BufferUtils;
import org.lwjgl.opengl.Display;
import org.lwjgl.opengl.DisplayMode;
import org.lwjgl.opengl.GL11;
import org.lwjgl.opengl.GL15;
import org.lwjgl.opengl.GL30;
import org.lwjgl.opengl.PixelFormat;
import org.lwjgl.util.glu.GLU;
import org.lwjgl.util.glu.GLUtessellator;
import org.lwjgl.util.glu.GLUtessellatorCallbackAdapter;

import tavoro.bench.CRef;
import tavoro.bench.Harness;
import tavoro.bench.MapBench;

/**
 * The same calls through LWJGL 2, on a window of the same size (its pbuffer
 * does not work on Xvfb). Its arrays are direct NIO buffers, so the readback
 * into a Java byte[] pays a copy, as a program that wants the bytes would.
 */
public final class LwjglBench {
    static final String PEER = "lwjgl";
    static final int W = 1024, H = 1024, PER_BATCH = 1000, GL_RASTERIZER_DISCARD = 0x8C89;

    public static void main(String[] args) throws Exception {
        Path out = Path.of(args[0]);
        Harness h = new Harness(PEER);
        Display.setDisplayMode(new DisplayMode(W, H));
        Display.create(new PixelFormat().withAlphaBits(8).withDepthBits(16));
        Harness.writeNote(out, PEER, "context: window, GL " + GL11.glGetString(GL11.GL_VERSION));

        for (boolean discard : new boolean[] {false, true}) {
            h.add("vertex3f" + (discard ? ".discard" : ".points"), n -> {
                if (discard)
                    GL11.glEnable(GL_RASTERIZER_DISCARD);
                for (int b = 0; b < n; b++) {
                    GL11.glBegin(GL11.GL_POINTS);
                    for (int i = 0; i < PER_BATCH; i++)
                        GL11.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                    GL11.glEnd();
                }
                if (discard)
                    GL11.glDisable(GL_RASTERIZER_DISCARD);
            }, PER_BATCH, Integer.MAX_VALUE);
        }
        h.add("color4f", n -> {
            for (int i = 0; i < n; i++)
                GL11.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        IntBuffer viewport = BufferUtils.createIntBuffer(16);  // LWJGL insists on 16
        FloatBuffer ambient = BufferUtils.createFloatBuffer(4);
        ambient.put(new float[] {0.2f, 0.2f, 0.2f, 1f}).flip();
        h.add("getIntegerv", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                GL11.glGetInteger(GL11.GL_VIEWPORT, viewport);
                sum += viewport.get(2);
            }
            Harness.sink = sum;
        });
        // The same call from C on this context: its driver cost beside the headless context's.
        h.addTimed("c.getIntegerv", CRef::getIntegerv, 1, Integer.MAX_VALUE);
        mapWrites(h);
        h.add("lightfv", n -> {
            for (int i = 0; i < n; i++)
                GL11.glLight(GL11.GL_LIGHT0, GL11.GL_AMBIENT, ambient);
        });

        int drawBuffer = GL11.glGetInteger(GL11.GL_DRAW_BUFFER);
        byte[] pixels = new byte[W * H * 4];
        ByteBuffer direct = BufferUtils.createByteBuffer(W * H * 4);
        GL11.glClearColor(0.2f, 0.4f, 0.6f, 1f);
        GL11.glClear(GL11.GL_COLOR_BUFFER_BIT);
        GL11.glReadBuffer(drawBuffer);
        GL11.glPixelStorei(GL11.GL_PACK_ALIGNMENT, 1);
        GL11.glReadPixels(0, 0, W, H, GL11.GL_RGBA, GL11.GL_UNSIGNED_BYTE, direct);
        direct.get(pixels).clear();
        if (GL11.glGetError() != GL11.GL_NO_ERROR || pixels[4 * (W * H / 2 + 7) + 1] != 0x66)
            throw new IllegalStateException("LWJGL readback failed");
        h.add("readPixels.byte", n -> {
            for (int i = 0; i < n; i++) {
                GL11.glReadPixels(0, 0, W, H, GL11.GL_RGBA, GL11.GL_UNSIGNED_BYTE, direct);
                direct.get(pixels).clear();
            }
        }, 1, 64);
        h.add("readPixels.direct", n -> {
            for (int i = 0; i < n; i++)
                GL11.glReadPixels(0, 0, W, H, GL11.GL_RGBA, GL11.GL_UNSIGNED_BYTE, direct);
        }, 1, 64);
        // C on the same surface (the window's back buffer).
        h.addTimed("c.readPixels", n -> CRef.readPixels(W, H, drawBuffer, n), 1, 64);

        int starCount = h.quick() ? 500 : 10000;
        h.add("tess.star", n -> {
            for (int i = 0; i < n; i++)
                tessellate(starCount, true);
        }, starCount, 1);
        h.add("tess.circle", n -> {
            for (int i = 0; i < n; i++)
                tessellate(10000, false);
        }, 10000, 1000);

        h.run();
        if (GL11.glGetError() != GL11.GL_NO_ERROR)
            throw new IllegalStateException("GL error during the LWJGL run");
        h.write(out);
        Display.destroy();
    }

    /** glMapBufferRange (write, invalidate) + a write of the whole range + glUnmapBuffer, its view object reused. */
    static void mapWrites(Harness h) {
        int[] sizes = {64, 4096, 1 << 20};
        String[] names = {"64", "4k", "1m"};
        for (int s = 0; s < sizes.length; s++) {
            int size = sizes[s], buffer = GL15.glGenBuffers();
            GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, buffer);
            GL15.glBufferData(GL15.GL_ARRAY_BUFFER, size, GL15.GL_DYNAMIC_DRAW);
            GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, 0);
            ByteBuffer src = BufferUtils.createByteBuffer(size);
            ByteBuffer[] last = new ByteBuffer[1];
            h.add("map.write." + names[s], n -> {
                GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, buffer);
                for (int i = 0; i < n; i++) {
                    ByteBuffer v = GL30.glMapBufferRange(GL15.GL_ARRAY_BUFFER, 0, size,
                            GL30.GL_MAP_WRITE_BIT | GL30.GL_MAP_INVALIDATE_RANGE_BIT, last[0]);
                    last[0] = v;
                    v.clear();
                    src.clear();
                    v.put(src);
                    GL15.glUnmapBuffer(GL15.GL_ARRAY_BUFFER);
                }
                GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, 0);
            }, 1, size >= 1 << 20 ? 64 : Integer.MAX_VALUE);
            // C on this context, to hold the figures of two JVMs together.
            h.addTimed("c.map.write." + names[s], n -> {
                GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, buffer);
                long t = MapBench.cMapWrite(size, n);
                GL15.glBindBuffer(GL15.GL_ARRAY_BUFFER, 0);
                return t;
            }, 1, size >= 1 << 20 ? 64 : Integer.MAX_VALUE);
        }
    }

    static final class Counter extends GLUtessellatorCallbackAdapter {
        long vertices;
        int errors;

        @Override
        public void vertex(Object data) {
            vertices++;
        }

        @Override
        public void error(int code) {
            errors++;
        }

        @Override
        public void combine(double[] coords, Object[] data, float[] weight, Object[] outData) {
            outData[0] = coords.clone();
        }
    }

    static long tessellate(int count, boolean star) {
        Counter c = new Counter();
        GLUtessellator tess = GLU.gluNewTess();
        tess.gluTessCallback(GLU.GLU_TESS_BEGIN, c);
        tess.gluTessCallback(GLU.GLU_TESS_VERTEX, c);
        tess.gluTessCallback(GLU.GLU_TESS_END, c);
        tess.gluTessCallback(GLU.GLU_TESS_ERROR, c);
        tess.gluTessCallback(GLU.GLU_TESS_COMBINE, c);
        tess.gluTessBeginPolygon(null);
        tess.gluTessBeginContour();
        for (int i = 0; i < count; i++) {
            double a = 2 * Math.PI * i / count, r = star && (i & 1) != 0 ? 0.5 : 1.0;
            double[] p = {r * Math.cos(a), r * Math.sin(a), 0};
            tess.gluTessVertex(p, 0, p);
        }
        tess.gluTessEndContour();
        tess.gluTessEndPolygon();
        tess.gluDeleteTess();
        if (c.errors > 0 || c.vertices == 0)
            throw new IllegalStateException("LWJGL tessellation failed");
        return c.vertices;
    }
}
