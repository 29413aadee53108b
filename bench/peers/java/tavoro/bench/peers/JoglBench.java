package tavoro.bench.peers;

import java.nio.ByteBuffer;
import java.nio.file.Path;

import com.jogamp.opengl.GL;
import com.jogamp.opengl.GL2;
import com.jogamp.opengl.GLCapabilities;
import com.jogamp.opengl.GLContext;
import com.jogamp.opengl.GLDrawableFactory;
import com.jogamp.opengl.GLOffscreenAutoDrawable;
import com.jogamp.opengl.GLProfile;
import com.jogamp.opengl.glu.GLU;
import com.jogamp.opengl.glu.GLUtessellator;
import com.jogamp.opengl.glu.GLUtessellatorCallbackAdapter;

import tavoro.bench.CRef;
import tavoro.bench.Harness;

/** The same calls through JOGL, on its offscreen drawable of the same size. */
public final class JoglBench {
    static final String PEER = "jogl";
    static final int W = 1024, H = 1024, PER_BATCH = 1000, GL_RASTERIZER_DISCARD = 0x8C89;

    public static void main(String[] args) throws Exception {
        Path out = Path.of(args[0]);
        Harness h = new Harness(PEER);
        GLProfile profile = GLProfile.get(GLProfile.GL2);
        GLCapabilities caps = new GLCapabilities(profile);
        caps.setAlphaBits(8);
        caps.setOnscreen(false);
        GLOffscreenAutoDrawable drawable =
                GLDrawableFactory.getFactory(profile).createOffscreenAutoDrawable(null, caps, null, W, H);
        drawable.display();
        GLContext context = drawable.getContext();
        if (context.makeCurrent() == GLContext.CONTEXT_NOT_CURRENT)
            throw new IllegalStateException("JOGL context not current");
        GL2 gl = context.getGL().getGL2();
        Harness.writeNote(out, PEER, "context: " + context.getGLVersion().replace('\t', ' '));

        for (boolean discard : new boolean[] {false, true}) {
            h.add("vertex3f" + (discard ? ".discard" : ".points"), n -> {
                if (discard)
                    gl.glEnable(GL_RASTERIZER_DISCARD);
                for (int b = 0; b < n; b++) {
                    gl.glBegin(GL.GL_POINTS);
                    for (int i = 0; i < PER_BATCH; i++)
                        gl.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                    gl.glEnd();
                }
                if (discard)
                    gl.glDisable(GL_RASTERIZER_DISCARD);
            }, PER_BATCH, Integer.MAX_VALUE);
        }
        h.add("color4f", n -> {
            for (int i = 0; i < n; i++)
                gl.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        int[] viewport = new int[4];
        float[] ambient = {0.2f, 0.2f, 0.2f, 1f};
        h.add("getIntegerv", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL.GL_VIEWPORT, viewport, 0);
                sum += viewport[2];
            }
            Harness.sink = sum;
        });
        h.add("lightfv", n -> {
            for (int i = 0; i < n; i++)
                gl.glLightfv(GL2.GL_LIGHT0, GL2.GL_AMBIENT, ambient, 0);
        });

        int[] drawBuffer = new int[1];
        gl.glGetIntegerv(GL2.GL_DRAW_BUFFER, drawBuffer, 0);
        byte[] pixels = new byte[W * H * 4];
        ByteBuffer wrapped = ByteBuffer.wrap(pixels);
        gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
        gl.glClear(GL.GL_COLOR_BUFFER_BIT);
        gl.glReadBuffer(drawBuffer[0]);
        gl.glPixelStorei(GL.GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, W, H, GL.GL_RGBA, GL.GL_UNSIGNED_BYTE, wrapped);
        if (gl.glGetError() != GL.GL_NO_ERROR || pixels[4 * (W * H / 2 + 7) + 1] != 0x66)
            throw new IllegalStateException("JOGL readback failed");
        h.add("readPixels.byte", n -> {
            for (int i = 0; i < n; i++) {
                wrapped.clear();
                gl.glReadPixels(0, 0, W, H, GL.GL_RGBA, GL.GL_UNSIGNED_BYTE, wrapped);
            }
        }, 1, 64);
        // C on the same surface (JOGL's own framebuffer object).
        h.addTimed("c.readPixels", n -> CRef.readPixels(W, H, drawBuffer[0], n), 1, 64);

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
        if (gl.glGetError() != GL.GL_NO_ERROR)
            throw new IllegalStateException("GL error during the JOGL run");
        h.write(out);
        context.release();
        drawable.destroy();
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
        GLU.gluTessCallback(tess, GLU.GLU_TESS_BEGIN, c);
        GLU.gluTessCallback(tess, GLU.GLU_TESS_VERTEX, c);
        GLU.gluTessCallback(tess, GLU.GLU_TESS_END, c);
        GLU.gluTessCallback(tess, GLU.GLU_TESS_ERROR, c);
        GLU.gluTessCallback(tess, GLU.GLU_TESS_COMBINE, c);
        GLU.gluTessBeginPolygon(tess, null);
        GLU.gluTessBeginContour(tess);
        for (int i = 0; i < count; i++) {
            double a = 2 * Math.PI * i / count, r = star && (i & 1) != 0 ? 0.5 : 1.0;
            double[] p = {r * Math.cos(a), r * Math.sin(a), 0};
            GLU.gluTessVertex(tess, p, 0, p);
        }
        GLU.gluTessEndContour(tess);
        GLU.gluTessEndPolygon(tess);
        GLU.gluDeleteTess(tess);
        if (c.errors > 0 || c.vertices == 0)
            throw new IllegalStateException("JOGL tessellation failed");
        return c.vertices;
    }
}
