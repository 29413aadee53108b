package tavoro.bench;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Path;

import tavoro.GL46;
import tavoro.GLContext;

/**
 * glMapBufferRange + a write of the whole range + glUnmapBuffer, at 64 B,
 * 4 KB and 1 MB, with the same loop in C on the same context. In the main
 * JVM the views are the library's memory; {@link #main} runs them in a JVM
 * of their own with {@code -Dtavoro.rawMappedBuffers=true} (GL's own
 * mapping: the property is read once per process), keys prefixed "raw.".
 */
public final class MapBench {
    static final int GL_ARRAY_BUFFER = 0x8892, GL_DYNAMIC_DRAW = 0x88E8, GL_MAP_WRITE_BIT = 0x2,
            GL_MAP_INVALIDATE_RANGE_BIT = 0x4;
    static final int[] SIZES = {64, 4096, 1 << 20};
    static final String[] NAMES = {"64", "4k", "1m"};

    static {
        System.loadLibrary("tavorobench");
    }

    /** The same map, memcpy and unmap of `bytes` bytes of the bound GL_ARRAY_BUFFER in C, `calls` times. */
    public static native long cMapWrite(int bytes, int calls);

    static void add(Harness h, GL46 gl, String prefix) {
        int[] names = new int[SIZES.length];
        gl.glGenBuffers(names.length, names);
        for (int s = 0; s < SIZES.length; s++) {
            int size = SIZES[s], name = names[s];
            gl.glBindBuffer(GL_ARRAY_BUFFER, name);
            gl.glBufferData(GL_ARRAY_BUFFER, size, (java.nio.Buffer) null, GL_DYNAMIC_DRAW);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            ByteBuffer src = ByteBuffer.allocateDirect(size).order(ByteOrder.nativeOrder());
            int max = size >= 1 << 20 ? 64 : Integer.MAX_VALUE;
            // Bound only while measured, as the other buffer figures.
            h.add(prefix + "map.write." + NAMES[s], n -> {
                gl.glBindBuffer(GL_ARRAY_BUFFER, name);
                for (int i = 0; i < n; i++) {
                    ByteBuffer v = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, size,
                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
                    src.clear();
                    v.put(src);
                    gl.glUnmapBuffer(GL_ARRAY_BUFFER);
                }
                gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            }, 1, max);
            h.addTimed(prefix + "c.map.write." + NAMES[s], n -> {
                gl.glBindBuffer(GL_ARRAY_BUFFER, name);
                long t = cMapWrite(size, n);
                gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
                return t;
            }, 1, max);
        }
    }

    /** The raw views' JVM: writes its samples to the file given. */
    public static void main(String[] args) throws Exception {
        Path out = Path.of(args[0]);
        System.loadLibrary(System.getProperty("tavoro.lib", "TavoroZekTvoJNI13tst"));
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL library");
        GLContext ctx = TavoroBench.openContext(out);
        GL46 gl = new GL46();
        Harness h = new Harness(TavoroBench.PEER);
        add(h, gl, "raw.");
        h.run();
        if (gl.glGetError() != 0)
            throw new IllegalStateException("GL error in the raw map figures");
        h.write(out);
        ctx.free();
        ctx.destroy();
    }
}
