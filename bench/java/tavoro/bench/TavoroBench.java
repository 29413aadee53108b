package tavoro.bench;

import java.nio.file.Path;
import java.util.Map;

import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLFunc;
import tavoro.GLFuncZekJNI;
import tavoro.GLUFuncZekJNI;

/**
 * The library's natives, their floors and the C loops, in one JVM on one
 * headless context. Writes raw samples (nanoseconds per unit) to the file
 * given as first argument.
 */
public final class TavoroBench {
    static final int GL_POINTS = 0, GL_RASTERIZER_DISCARD = 0x8C89, GL_VIEWPORT = 0x0BA2, GL_LIGHT0 = 0x4000,
            GL_AMBIENT = 0x1200, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_DRAW_BUFFER = 0x0C01,
            GL_COLOR_BUFFER_BIT = 0x4000, GL_NO_ERROR = 0, GL_VERTEX_ARRAY = 0x8074, GL_FLOAT = 0x1406;
    static final int GLU_TESS_BEGIN = 100100, GLU_TESS_VERTEX = 100101, GLU_TESS_END = 100102,
            GLU_TESS_ERROR = 100103, GLU_TESS_COMBINE = 100105;
    static final int W = 1024, H = 1024, PER_BATCH = 1000;
    static final String PEER = "tavoro";

    public static void main(String[] args) throws Exception {
        Path out = Path.of(args[0]);
        System.loadLibrary(System.getProperty("tavoro.lib", "TavoroZekTvoJNI13tst"));
        Harness h = new Harness(PEER);
        GLFuncZekJNI gl = new GLFuncZekJNI();
        Floor floor = new Floor();

        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL library");
        GLContext ctx = openContext(out);
        checkNoError(gl, "context");
        int drawBuffer = readDrawBuffer(gl);

        // 1. Scalar natives, their floors and the driver's own cost.
        h.add("empty3f", n -> {
            for (int i = 0; i < n; i++)
                floor.empty3f(i * 1e-3f, 0.5f, 0.25f);
        });
        h.add("pointer3f", n -> {
            for (int i = 0; i < n; i++)
                floor.pointer3f(i * 1e-3f, 0.5f, 0.25f);
        });
        h.add("empty4f", n -> {
            for (int i = 0; i < n; i++)
                floor.empty4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.add("pointer4f", n -> {
            for (int i = 0; i < n; i++)
                floor.pointer4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.addTimed("c.indirect3f", CRef::indirect3f, 1, Integer.MAX_VALUE);
        // The floor's target counts, as the tessellation rows' do; an empty one
        // beside it for comparison.
        Floor.Counter counter = new Floor.Counter();
        h.add("upcall", n -> Floor.upcall(counter, n));
        Floor.Empty empty = new Floor.Empty();
        h.add("upcall.empty", n -> Floor.upcall(empty, n));

        String lib = System.getProperty("tavoro.libfile");
        boolean redirectable = lib != null && Floor.redirectEntry(lib, "disp__glVertex3f", 3);
        Floor.restoreEntry();
        if (redirectable) {
            // The binding alone: its entry pointed at an empty function, as the pointer floor's.
            h.add("binding.vertex3f", n -> {
                Floor.redirectEntry(lib, "disp__glVertex3f", 3);
                for (int i = 0; i < n; i++)
                    gl.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                Floor.restoreEntry();
            });
            h.add("binding.color4f", n -> {
                Floor.redirectEntry(lib, "disp__glColor4f", 4);
                for (int i = 0; i < n; i++)
                    gl.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
                Floor.restoreEntry();
            });
            CostBench.add(h, gl, lib);
        } else {
            Harness.writeNote(out, PEER, "dispatch entries could not be redirected: no binding-only figures");
        }

        for (boolean discard : new boolean[] {false, true}) {
            String suffix = discard ? ".discard" : ".points";
            h.add("vertex3f" + suffix, n -> {
                if (discard)
                    gl.glEnable(GL_RASTERIZER_DISCARD);
                for (int b = 0; b < n; b++) {
                    gl.glBegin(GL_POINTS);
                    for (int i = 0; i < PER_BATCH; i++)
                        gl.glVertex3f(i * 1e-3f, 0.5f, 0.25f);
                    gl.glEnd();
                }
                if (discard)
                    gl.glDisable(GL_RASTERIZER_DISCARD);
            }, PER_BATCH, Integer.MAX_VALUE);
            h.addTimed("c.vertex3f" + suffix, n -> {
                if (discard)
                    gl.glEnable(GL_RASTERIZER_DISCARD);
                long t = CRef.vertex3f(n, PER_BATCH);
                if (discard)
                    gl.glDisable(GL_RASTERIZER_DISCARD);
                return t;
            }, PER_BATCH, Integer.MAX_VALUE);
        }
        h.add("color4f", n -> {
            for (int i = 0; i < n; i++)
                gl.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });
        h.addTimed("c.color4f", CRef::color4f, 1, Integer.MAX_VALUE);
        GLFunc viaInterface = gl;  // as a program written against GLFunc calls it
        h.add("color4f.interface", n -> {
            for (int i = 0; i < n; i++)
                viaInterface.glColor4f(i * 1e-6f, 0.5f, 0.25f, 1f);
        });

        // 2. Array natives and the floor of a critical pin.
        int[] viewport = new int[4];
        float[] ambient = {0.2f, 0.2f, 0.2f, 1f};
        h.add("getIntegerv", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Harness.sink = sum;
        });
        h.add("pinnedOutput", n -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                floor.pinnedOutput(GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Harness.sink = sum;
        });
        h.addTimed("c.getIntegerv", CRef::getIntegerv, 1, Integer.MAX_VALUE);
        h.add("lightfv", n -> {
            for (int i = 0; i < n; i++)
                gl.glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        });
        h.add("pinnedInput", n -> {
            for (int i = 0; i < n; i++)
                floor.pinnedInput(GL_LIGHT0, GL_AMBIENT, ambient);
        });
        h.addTimed("c.lightfv", CRef::lightfv, 1, Integer.MAX_VALUE);

        // A kept vertex array: the library copies the Java array each time it is set.
        float[] points = new float[1000000];
        for (int i = 0; i < points.length; i++)
            points[i] = i % 3 == 2 ? 0f : (int) ((i * 7919L) % 2000) / 1000f - 1f;
        h.add("drawArray", n -> {
            gl.glEnableClientState(GL_VERTEX_ARRAY);
            for (int i = 0; i < n; i++) {
                gl.glVertexPointer(3, GL_FLOAT, 0, points);
                gl.glDrawArrays(GL_POINTS, 0, points.length / 3);
            }
            gl.glFinish();
            gl.glDisableClientState(GL_VERTEX_ARRAY);
        }, 1, 64);
        h.addTimed("c.drawArray", n -> CRef.drawArray(points.length, n), 1, 64);
        checkNoError(gl, "vertex arrays");
        Gl46Bench.add(h, out, points);
        FormsBench.add(h);
        ArrayBench.add(h);
        ThreadBench.add(h, out);

        // 3. Readback of the whole surface.
        gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
        int[] pixelsInt = new int[W * H];
        byte[] pixelsByte = new byte[W * H * 4];
        short[] pixelsShort = new short[W * H * 2];
        ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, drawBuffer, pixelsInt);
        ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, drawBuffer, pixelsByte);
        checkNoError(gl, "readback");
        // RGBA bytes 0x33 0x66 0x99 0xff, read as a little-endian int.
        if (pixelsInt[W * H / 2 + 7] != 0xff996633 || pixelsByte[4 * (W * H / 2 + 7) + 1] != 0x66)
            throw new IllegalStateException(String.format("readback read %08x", pixelsInt[W * H / 2 + 7]));
        // Timed as C's reads are: from a finished pipeline, the reads alone. The
        // first figures after another section run slower whichever form they
        // are (byte[] first: byte[] is the slow one); an unreported batch of
        // reads goes first.
        h.addTimed("settle.readback", n -> reads(gl, () -> ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA,
                GL_UNSIGNED_BYTE, drawBuffer, pixelsByte), n), 1, 64);
        // Each form beside C's reads into the same array, next to it in every
        // round: GL's copy into malloc'd memory that C just touched
        // (c.readPixels, last) differs from its copy into a Java array by a
        // few per cent either way. A figure's place in the round moves it by
        // as much, so the three forms take turns at the head of the group, and
        // each form and its C reference at going first (Harness.order).
        Map<String, Object> arrays = Map.of("int", pixelsInt, "byte", pixelsByte, "short", pixelsShort);
        h.beginTurning();
        for (String form : new String[] {"int", "byte", "short"}) {
            Object a = arrays.get(form);
            h.addTimed("readback." + form, n -> reads(gl, () -> readInto(ctx, drawBuffer, a), n), 1, 64);
            h.addTimed("c.readPixels." + form, n -> CRef.readPixelsInto(W, H, drawBuffer, a, n), 1, 64);
        }
        h.endTurning(2);
        h.addTimed("readPixels.byte", n -> {
            gl.glReadBuffer(drawBuffer);
            return reads(gl, () -> gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixelsByte), n);
        }, 1, 64);
        h.addTimed("c.readPixels", n -> CRef.readPixels(W, H, drawBuffer, n), 1, 64);

        // The same from a framebuffer object, the surface an FBO-based offscreen drawable reads from.
        int fboBuffer = CRef.bindFramebuffer(W, H);
        if (fboBuffer != 0) {
            gl.glClear(GL_COLOR_BUFFER_BIT);
            ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, fboBuffer, pixelsInt);
            CRef.unbindFramebuffer(drawBuffer);
            checkNoError(gl, "readback from a framebuffer object");
            if (pixelsInt[W * H / 2 + 7] != 0xff996633)
                throw new IllegalStateException(String.format("FBO readback read %08x", pixelsInt[W * H / 2 + 7]));
            h.addTimed("settle.readback.fbo", n -> fboReads(gl, drawBuffer, () -> ctx.tvoReadPixelGL2AWT(W, 0, 0,
                    0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, fboBuffer, pixelsByte), n), 1, 64);
            // -Dbench.readbackOrder=byte,short,int (say) starts the turns in another order.
            h.beginTurning();
            for (String form : System.getProperty("bench.readbackOrder", "int,byte,short").split(",")) {
                Object a = arrays.get(form);
                h.addTimed("readback." + form + ".fbo", n -> fboReads(gl, drawBuffer, () -> readInto(ctx, fboBuffer,
                        a), n), 1, 64);
                h.addTimed("c.readPixels." + form + ".fbo", n -> {
                    CRef.bindFramebuffer(W, H);
                    long t = CRef.readPixelsInto(W, H, fboBuffer, a, n);
                    CRef.unbindFramebuffer(drawBuffer);
                    return t;
                }, 1, 64);
            }
            h.endTurning(2);
            h.addTimed("readPixels.byte.fbo", n -> fboReads(gl, drawBuffer,
                    () -> gl.glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixelsByte), n), 1, 64);
            h.addTimed("c.readPixels.fbo", n -> {
                CRef.bindFramebuffer(W, H);
                long t = CRef.readPixels(W, H, fboBuffer, n);
                CRef.unbindFramebuffer(drawBuffer);
                return t;
            }, 1, 64);
        } else {
            CRef.unbindFramebuffer(drawBuffer);
            Harness.writeNote(out, PEER, "no framebuffer object: no FBO readback figures");
        }

        // 4. Tessellation through Java callbacks.
        int starCount = h.quick() ? 500 : 10000;
        GLUFuncZekJNI glu = new GLUFuncZekJNI();
        double[][] starPolygon = polygon(starCount, true), circle = polygon(10000, false);
        if (tessellate(glu, starPolygon) != expectedTessVertices(starCount, true)) {
            Harness.writeNote(out, PEER, "tessellation through Java callbacks delivered "
                    + tessellate(glu, starPolygon) + " vertices; C delivers "
                    + expectedTessVertices(starCount, true));
        } else {
            // Timed as C's: from gluTessBeginPolygon to the end of gluTessEndPolygon.
            h.addTimed("tess.star", n -> {
                long t = 0;
                for (int i = 0; i < n; i++)
                    t += tessellateTimed(glu, starPolygon);
                return t;
            }, starCount, 1);
            h.addTimed("tess.circle", n -> {
                long t = 0;
                for (int i = 0; i < n; i++)
                    t += tessellateTimed(glu, circle);
                return t;
            }, 10000, 1000);
        }
        h.addTimed("c.tess.star", n -> {
            long t = 0;
            for (int i = 0; i < n; i++)
                t += CRef.tessellate(starCount, true);
            return t;
        }, starCount, 1);
        h.addTimed("c.tess.circle", n -> {
            long t = 0;
            for (int i = 0; i < n; i++)
                t += CRef.tessellate(10000, false);
            return t;
        }, 10000, 1000);

        // 5. The refill of every dispatch entry.
        h.add("fill", n -> {
            for (int i = 0; i < n; i++)
                GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, true, false);
        }, 1, 1000);

        FontBench.add(h, out, gl);

        h.run();
        checkNoError(gl, "the run");
        h.write(out);
    }

    /** A GLContext offscreen context when the library can open one, else the bench's own EGL context. */
    static GLContext openContext(Path out) throws Exception {
        GLCapabilities caps = new GLCapabilities();
        caps.alphaBits = 8;
        GLContext ctx = new GLContext(W, H, caps);
        String why;
        try {
            if (ctx.open() && ctx.makeCurrent()) {
                Harness.writeNote(out, PEER, "context: tavoro.GLContext offscreen " + W + "x" + H);
                return ctx;
            }
            why = "open or make-current returned false";
        } catch (UnsatisfiedLinkError e) {
            why = "natives missing: " + e.getMessage();
        }
        if (!Egl.makeCurrent(W, H))
            throw new IllegalStateException("no EGL context either");
        Harness.writeNote(out, PEER, "context: bench EGL surfaceless pbuffer " + W + "x" + H + " (GLContext: "
                + why + ")");
        return ctx;
    }

    static int readDrawBuffer(GLFuncZekJNI gl) {
        int[] v = new int[4];
        gl.glGetIntegerv(GL_DRAW_BUFFER, v);
        return v[0];
    }

    /** tvoReadPixelGL2AWT of the whole surface from `buffer` into an int[], byte[] or short[]. */
    static void readInto(GLContext ctx, int buffer, Object array) {
        if (array instanceof int[])
            ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, buffer, (int[]) array);
        else if (array instanceof byte[])
            ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, buffer, (byte[]) array);
        else
            ctx.tvoReadPixelGL2AWT(W, 0, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, buffer, (short[]) array);
    }

    /** `n` reads timed as C times its own: after glFinish, the reads alone. */
    static long reads(GLFuncZekJNI gl, Runnable read, int n) {
        gl.glFinish();
        long t0 = System.nanoTime();
        for (int i = 0; i < n; i++)
            read.run();
        return System.nanoTime() - t0;
    }

    /** The same with the framebuffer object bound around the reads, as C's FBO figure does. */
    static long fboReads(GLFuncZekJNI gl, int drawBuffer, Runnable read, int n) {
        CRef.bindFramebuffer(W, H);
        long t = reads(gl, read, n);
        CRef.unbindFramebuffer(drawBuffer);
        return t;
    }

    static void checkNoError(GLFuncZekJNI gl, String where) {
        int e = gl.glGetError();
        if (e != GL_NO_ERROR)
            throw new IllegalStateException("GL error 0x" + Integer.toHexString(e) + " after " + where);
    }

    /** Counts what the tessellator hands to Java. */
    public static final class TessCounter {
        long vertices;
        int errors;

        public void begin(int type) {
        }

        public void vertex(double[] data) {
            vertices++;
        }

        public void end() {
        }

        public void error(int code) {
            errors++;
        }

        public void combine(double[] coords, double[] data, float[] weight, double[] outData) {
            outData[0] = coords[0];
            outData[1] = coords[1];
            outData[2] = coords[2];
        }
    }

    static double[][] polygon(int count, boolean star) {
        double[][] v = new double[count][];
        for (int i = 0; i < count; i++) {
            double a = 2 * Math.PI * i / count, r = star && (i & 1) != 0 ? 0.5 : 1.0;
            v[i] = new double[] {r * Math.cos(a), r * Math.sin(a), 0};
        }
        return v;
    }

    static long tessellate(GLUFuncZekJNI glu, double[][] v) {
        return tessellate(glu, v, new long[1]);
    }

    /** Nanoseconds from gluTessBeginPolygon to the end of gluTessEndPolygon. */
    static long tessellateTimed(GLUFuncZekJNI glu, double[][] v) {
        long[] span = new long[1];
        tessellate(glu, v, span);
        return span[0];
    }

    /** The vertices delivered; span[0] gets the time of the polygon itself. */
    static long tessellate(GLUFuncZekJNI glu, double[][] v, long[] span) {
        TessCounter c = new TessCounter();
        long tess = glu.gluNewTess();
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, c, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, c, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_END, c, "end", "()V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_ERROR, c, "error", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_COMBINE, c, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
        long t0 = System.nanoTime();
        glu.gluTessBeginPolygon(tess, (double[]) null);
        glu.gluTessBeginContour(tess);
        for (double[] p : v)
            glu.gluTessVertex(tess, p, p);
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);
        span[0] = System.nanoTime() - t0;
        glu.gluDeleteTess(tess);
        return c.errors > 0 ? -1 : c.vertices;
    }

    static long expectedTessVertices(int count, boolean star) {
        CRef.tessellate(count, star);
        return CRef.lastTessVertices();
    }
}
