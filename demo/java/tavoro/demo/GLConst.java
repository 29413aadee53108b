package tavoro.demo;

/** The GL and GLU enumerants the demo uses (values from the GL 1.3 and GLU 1.3 headers). */
final class GLConst {
    static final int GL_NO_ERROR = 0;
    static final int GL_LINES = 0x0001, GL_LINE_LOOP = 0x0002, GL_TRIANGLES = 0x0004, GL_QUADS = 0x0007;
    static final int GL_DEPTH_BUFFER_BIT = 0x0100, GL_COLOR_BUFFER_BIT = 0x4000;
    static final int GL_FRONT = 0x0404, GL_BACK = 0x0405, GL_FRONT_AND_BACK = 0x0408;
    static final int GL_CULL_FACE = 0x0B44, GL_LIGHTING = 0x0B50, GL_LIGHT_MODEL_AMBIENT = 0x0B53,
            GL_COLOR_MATERIAL = 0x0B57, GL_DEPTH_TEST = 0x0B71, GL_NORMALIZE = 0x0BA1, GL_BLEND = 0x0BE2,
            GL_SCISSOR_TEST = 0x0C11, GL_TEXTURE_2D = 0x0DE1, GL_LINE_SMOOTH = 0x0B20;
    static final int GL_LIGHT0 = 0x4000, GL_LIGHT1 = 0x4001;
    static final int GL_AMBIENT = 0x1200, GL_DIFFUSE = 0x1201, GL_SPECULAR = 0x1202, GL_POSITION = 0x1203,
            GL_SHININESS = 0x1601, GL_AMBIENT_AND_DIFFUSE = 0x1602;
    static final int GL_MODELVIEW = 0x1700, GL_PROJECTION = 0x1701;
    static final int GL_VENDOR = 0x1F00, GL_RENDERER = 0x1F01, GL_VERSION = 0x1F02;
    static final int GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303;
    static final int GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_BGRA = 0x80E1,
            GL_UNSIGNED_INT_8_8_8_8_REV = 0x8367;
    static final int GL_TEXTURE_ENV = 0x2300, GL_TEXTURE_ENV_MODE = 0x2200, GL_MODULATE = 0x2100;

    static final int GLU_SMOOTH = 100000, GLU_LINE = 100011, GLU_FILL = 100012, GLU_OUTSIDE = 100020;
    static final int GLU_ERROR = 100103;
    static final int GLU_TESS_BEGIN = 100100, GLU_TESS_VERTEX = 100101, GLU_TESS_END = 100102,
            GLU_TESS_ERROR = 100103, GLU_TESS_COMBINE = 100105;
    static final int GLU_TESS_WINDING_RULE = 100140, GLU_TESS_WINDING_ODD = 100130;

    private GLConst() {
    }
}
