package tavoro.bench;

/**
 * The table's rows of the checked array natives: glGetIntegerv and glLightfv
 * held against JOGL (which checks no lengths) in the same run, and the same
 * natives alone beside the critical pin of their arrays.
 */
final class CostRows {
    private CostRows() {
    }

    static final Main.Row GET_INTEGERV = new Main.Row("glGetIntegerv(GL_VIEWPORT) into int[4]",
            "getIntegerv", Main.Unit.NS, 0, "pinnedOutput", "c.getIntegerv", "pinnedOutput", true, "jogl≤");
    static final Main.Row LIGHTFV = new Main.Row("glLightfv(GL_LIGHT0, GL_AMBIENT) from float[4]",
            "lightfv", Main.Unit.NS, 0, "pinnedInput", "c.lightfv", "pinnedInput", true, "jogl≤");
    static final Main.Row GET_INTEGERV_ALONE = new Main.Row(
            "glGetIntegerv native alone, checked (entry → empty C function; floor: the pin)", "binding.getIntegerv",
            Main.Unit.NS, 0, "pinnedOutput", null, null, false, "");
    static final Main.Row LIGHTFV_ALONE = new Main.Row(
            "glLightfv native alone, checked (entry → empty C function; floor: the pin)", "binding.lightfv",
            Main.Unit.NS, 0, "pinnedInput", null, null, false, "");
}
