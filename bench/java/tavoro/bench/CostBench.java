package tavoro.bench;

import tavoro.GLFuncZekJNI;

/**
 * The cost of the array natives' checks: the checked glGetIntegerv and
 * glLightfv with their entries pointed at empty functions, beside the
 * critical pin of the same arrays (the floors pinnedOutput and pinnedInput).
 */
final class CostBench {
    private CostBench() {
    }

    static void add(Harness h, GLFuncZekJNI gl, String lib) {
        int[] viewport = new int[4];
        float[] ambient = {0.2f, 0.2f, 0.2f, 1f};
        h.add("binding.getIntegerv", n -> {
            Floor.redirectEntry(lib, "disp__glGetIntegerv", -2);
            int sum = 0;
            for (int i = 0; i < n; i++) {
                gl.glGetIntegerv(TavoroBench.GL_VIEWPORT, viewport);
                sum += viewport[2];
            }
            Floor.restoreEntry();
            Harness.sink = sum;
        });
        h.add("binding.lightfv", n -> {
            Floor.redirectEntry(lib, "disp__glLightfv", -3);
            for (int i = 0; i < n; i++)
                gl.glLightfv(TavoroBench.GL_LIGHT0, TavoroBench.GL_AMBIENT, ambient);
            Floor.restoreEntry();
        });
    }
}
