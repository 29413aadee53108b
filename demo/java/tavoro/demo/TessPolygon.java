package tavoro.demo;

import static tavoro.GLEnum.*;
import static tavoro.GLUEnum.*;

import tavoro.GLFunc;
import tavoro.GLUFunc;

/**
 * A five-pointed star with a round hole, tessellated by GLU every frame: GLU
 * calls back into the public methods below, which issue the GL primitives.
 */
final class TessPolygon {
    /** Outer radius 1, inner corners at INNER, the hole's radius HOLE. */
    static final double INNER = 0.45, HOLE = 0.22;

    private final GLFunc gl;
    private final GLUFunc glu;
    private final double[][] outer = new double[10][];
    private final double[][] hole = new double[16][];
    private long tess;
    int vertexCalls, primitives, combines, errors;

    TessPolygon(GLFunc gl, GLUFunc glu) {
        this.gl = gl;
        this.glu = glu;
        for (int i = 0; i < outer.length; i++) {
            double a = Math.PI / 2 + i * Math.PI / 5, r = i % 2 == 0 ? 1 : INNER;
            outer[i] = new double[] {r * Math.cos(a), r * Math.sin(a), 0};
        }
        // Clockwise, the other way round from the outline; the odd rule makes it a hole either way.
        for (int i = 0; i < hole.length; i++) {
            double a = -i * 2 * Math.PI / hole.length;
            hole[i] = new double[] {HOLE * Math.cos(a), HOLE * Math.sin(a), 0};
        }
    }

    /** Makes the tessellator and registers the callbacks; the context must be current on this thread. */
    boolean create() {
        tess = glu.gluNewTess();
        if (tess == 0)
            return false;
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, this, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, this, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_END, this, "end", "()V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_COMBINE, this, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
        glu.gluTessCallback(tess, GLU_TESS_ERROR, this, "error", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        glu.gluTessNormal(tess, 0, 0, 1);
        return true;
    }

    void draw() {
        vertexCalls = primitives = 0;
        glu.gluTessBeginPolygon(tess, (double[]) null);
        contour(outer);
        contour(hole);
        glu.gluTessEndPolygon(tess);
    }

    private void contour(double[][] vertices) {
        glu.gluTessBeginContour(tess);
        for (double[] v : vertices)
            glu.gluTessVertex(tess, v, v);
        glu.gluTessEndContour(tess);
    }

    void delete() {
        if (tess != 0)
            glu.gluDeleteTess(tess);
        tess = 0;
    }

    // The callbacks, called from inside gluTessEndPolygon on this thread.

    public void begin(int type) {
        primitives++;
        gl.glBegin(type);
    }

    public void vertex(double[] v) {
        vertexCalls++;
        gl.glVertex3dv(v);
    }

    public void end() {
        gl.glEnd();
    }

    public void combine(double[] coords, double[] data, float[] weight, double[] out) {
        combines++;
        System.arraycopy(coords, 0, out, 0, 3);
    }

    public void error(int code) {
        errors++;
        System.err.println("demo: tessellator error " + code + ": " + glu.gluErrorString(code));
    }
}
