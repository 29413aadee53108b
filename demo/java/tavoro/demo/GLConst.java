package tavoro.demo;

/** The GLU enumerants the demo uses (values from the GLU 1.3 header). */
final class GLConst {
    static final int GLU_SMOOTH = 100000, GLU_LINE = 100011, GLU_FILL = 100012, GLU_OUTSIDE = 100020;
    static final int GLU_ERROR = 100103;
    static final int GLU_TESS_BEGIN = 100100, GLU_TESS_VERTEX = 100101, GLU_TESS_END = 100102,
            GLU_TESS_ERROR = 100103, GLU_TESS_COMBINE = 100105;
    static final int GLU_TESS_WINDING_RULE = 100140, GLU_TESS_WINDING_ODD = 100130;

    private GLConst() {
    }
}
