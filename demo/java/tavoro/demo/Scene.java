package tavoro.demo;

import static tavoro.GLEnum.*;
import static tavoro.GLUEnum.*;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;

import tavoro.GL46;
import tavoro.GLContext;
import tavoro.GLFunc;
import tavoro.GLUFunc;
import tavoro.utils.glf.GLFFuncJNI;

/**
 * One frame of the demo: every subsystem of the library in its own region.
 * All methods run on the thread on which the context is current. The GLSL
 * part goes through GL46 on a 3.3 core-profile context of its own
 * ({@link #prepare}), composited into this one.
 */
final class Scene {
    static final String SOLID_TEXT = "GL", WIRED_TEXT = "Wired", BITMAP_TEXT = "Masked bitmap font: AaBbCc 0123";

    final GLFunc gl;
    final GLUFunc glu;
    final Fonts fonts = new Fonts();
    final Set<Element> shown;
    final TessPolygon polygon;
    final ShaderPart rings;
    private final List<String> consoleLines = new ArrayList<>();
    private long quadric;
    int quadricErrors;
    String renderer = "?", version = "?";

    Scene(GLFunc gl, GLUFunc glu, GL46 modern, Set<Element> shown) {
        this.gl = gl;
        this.glu = glu;
        this.shown = shown.isEmpty() ? EnumSet.noneOf(Element.class) : EnumSet.copyOf(shown);
        polygon = new TessPolygon(gl, glu);
        rings = new ShaderPart(modern);
    }

    /** GL objects, fonts and callbacks; once per context, with it (main) current. */
    void create(GLContext main, Path fontDir) throws IOException {
        renderer = gl.glGetString(GL_RENDERER);
        version = gl.glGetString(GL_VERSION);
        quadric = glu.gluNewQuadric();
        if (quadric == 0 || !polygon.create())
            throw new IllegalStateException("GLU has no quadrics or tessellators");
        glu.gluQuadricCallback(quadric, GLU_ERROR, this, "quadricError", "(I)V");
        glu.gluQuadricNormals(quadric, GLU_SMOOTH);
        glu.gluQuadricDrawStyle(quadric, GLU_FILL);
        glu.gluQuadricOrientation(quadric, GLU_OUTSIDE);
        fonts.load(fontDir);
        if (shown.contains(Element.SHADER))
            rings.create(main);
        GLFFuncJNI.glfSetConsoleParam(34, 6);
        GLFFuncJNI.glfSetConsoleFont(fonts.mono);
        GLFFuncJNI.glfSetCursorBlinkRate(15);
        consoleLines.add("tavoro text console");
        consoleLines.add(clip("GL " + version.replace(" (Compatibility Profile)", "")));
        consoleLines.add(clip(renderer));
        consoleLines.add("GLU " + glu.gluGetString(100800 /* GLU_VERSION */) + ", fonts sans and mono");
    }

    private static String clip(String s) {
        s = s.replaceAll("[^\\x20-\\x7e]", "?");
        return s.length() > 33 ? s.substring(0, 33) : s;
    }

    public void quadricError(int code) {
        quadricErrors++;
        System.err.println("demo: quadric error " + code);
    }

    /**
     * What the frame at time t needs from the other context: the rings. No
     * context may be current on the calling thread; none is afterwards.
     */
    void prepare(double t) {
        if (shown.contains(Element.SHADER))
            rings.render(t);
    }

    /** Draws the frame into a w x h surface at time t (seconds), prepared at the same time. */
    void draw(int w, int h, double t, long frame) {
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, w, h);
        gl.glClearColor(0.10f, 0.11f, 0.14f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glEnable(GL_SCISSOR_TEST);
        for (Element e : Element.values()) {
            if (!shown.contains(e))
                continue;
            e.viewport(gl, w, h);
            int[] r = e.pixels(w, h);
            double aspect = r[2] / (double) Math.max(1, r[3]);
            switch (e) {
                case QUADRICS: quadrics(aspect, t); break;
                case POLYGON: polygon(aspect, t); break;
                case SOLID_TEXT: solidText(aspect, t); break;
                case WIRED_TEXT: wiredText(aspect, t); break;
                case CONSOLE: console(aspect, frame); break;
                case BITMAP: bitmapLine(r[2], r[3]); break;
                case SHADER: shader(e, w, h, aspect); break;
            }
        }
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, w, h);
    }

    private void perspective(double aspect, double fovy) {
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        glu.gluPerspective(fovy, aspect, 1, 20);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
    }

    private void ortho(double l, double r, double b, double t) {
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glOrtho(l, r, b, t, -1, 1);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
    }

    /** Light 0 from the upper left front, in eye coordinates. */
    private void lights(float[] colour) {
        gl.glEnable(GL_LIGHTING);
        gl.glEnable(GL_LIGHT0);
        gl.glEnable(GL_NORMALIZE);
        gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, new float[] {0.15f, 0.15f, 0.15f, 1});
        gl.glLightfv(GL_LIGHT0, GL_POSITION, new float[] {-3, 4, 5, 0});
        gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, new float[] {1, 1, 1, 1});
        gl.glLightfv(GL_LIGHT0, GL_SPECULAR, new float[] {0.6f, 0.6f, 0.6f, 1});
        gl.glEnable(GL_COLOR_MATERIAL);
        gl.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, new float[] {0.5f, 0.5f, 0.5f, 1});
        gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40);
        gl.glColor3f(colour[0], colour[1], colour[2]);
    }

    private void unlit() {
        gl.glDisable(GL_LIGHTING);
        gl.glDisable(GL_COLOR_MATERIAL);
        gl.glDisable(GL_DEPTH_TEST);
    }

    private void quadrics(double aspect, double t) {
        perspective(aspect, 40);
        gl.glEnable(GL_DEPTH_TEST);
        lights(new float[] {0.85f, 0.08f, 0.08f});
        gl.glTranslatef(0, 0, -6);
        gl.glRotatef(20, 1, 0, 0);
        gl.glRotatef((float) (t * 40), 0, 1, 0);
        gl.glPushMatrix();
        gl.glTranslatef(-0.2f, 0.45f, 0);
        glu.gluSphere(quadric, 0.9, 40, 30);
        gl.glPopMatrix();
        gl.glPushMatrix();
        gl.glTranslatef(0.9f, -0.5f, 0.6f);
        gl.glRotatef(-90, 1, 0, 0);
        glu.gluCylinder(quadric, 0.45, 0.15, 1.0, 32, 4);
        gl.glPopMatrix();
        gl.glPushMatrix();
        gl.glTranslatef(-0.6f, -1.05f, 0.4f);
        gl.glRotatef(-70, 1, 0, 0);
        glu.gluDisk(quadric, 0.25, 0.7, 32, 3);
        gl.glPopMatrix();
        unlit();
    }

    private void polygon(double aspect, double t) {
        double s = 1.15;
        ortho(-s * Math.max(1, aspect), s * Math.max(1, aspect), -s * Math.max(1, 1 / aspect),
                s * Math.max(1, 1 / aspect));
        unlit();
        gl.glRotatef((float) (t * 25), 0, 0, 1);
        gl.glColor3f(0.1f, 0.8f, 0.2f);
        polygon.draw();
    }

    /** Scale for text of the given bounds to fill a part of a perspective view of 30 degrees at distance 4. */
    private static float fit(float[] b, double aspect, double fill) {
        double half = 4 * Math.tan(Math.toRadians(15));
        double sx = 2 * half * aspect * fill / Math.max(1e-3, b[2] - b[0]);
        double sy = 2 * half * fill / Math.max(1e-3, b[3] - b[1]);
        return (float) Math.min(sx, sy);
    }

    private float[] bounds(int font, String s) {
        float[] minx = {0}, miny = {0}, maxx = {0}, maxy = {0};
        GLFFuncJNI.glfGetStringBoundsF(font, s, minx, miny, maxx, maxy);
        return new float[] {minx[0], miny[0], maxx[0], maxy[0]};
    }

    /** Centred text, turned by yaw about y; z runs from 1 to 1 + depth in font units. */
    private void placeText(int font, String s, double aspect, float yaw, float pitch, float depth) {
        float[] b = bounds(font, s);
        float scale = fit(b, aspect, 0.8);
        perspective(aspect, 30);
        gl.glTranslatef(0, 0, -4);
        gl.glRotatef(pitch, 1, 0, 0);
        gl.glRotatef(yaw, 0, 1, 0);
        gl.glScalef(scale, scale, scale);
        gl.glTranslatef(0, -(b[1] + b[3]) / 2, -(1 + depth / 2));
        GLFFuncJNI.glfStringCentering(true);
        GLFFuncJNI.glfStringDirection(GLFFuncJNI.GLF_LEFT);
        GLFFuncJNI.glfSetRotateAngle(0);
        GLFFuncJNI.glfSetSymbolDepth(depth);
    }

    private void solidText(double aspect, double t) {
        placeText(fonts.sans, SOLID_TEXT, aspect, (float) (-28 + 18 * Math.sin(t * 0.9)), 12, 0.5f);
        gl.glEnable(GL_DEPTH_TEST);
        lights(new float[] {1f, 0.82f, 0.1f});
        GLFFuncJNI.glfSetContourColor(0.35f, 0.2f, 0f, 1f);
        GLFFuncJNI.glfEnable(GLFFuncJNI.GLF_CONTOURING);
        GLFFuncJNI.glfDraw3DSolidStringF(fonts.sans, SOLID_TEXT);
        GLFFuncJNI.glfDisable(GLFFuncJNI.GLF_CONTOURING);
        unlit();
    }

    private void wiredText(double aspect, double t) {
        placeText(fonts.sans, WIRED_TEXT, aspect, (float) (20 * Math.sin(t * 0.7 + 1)), -15, 0.35f);
        unlit();
        gl.glColor3f(0.2f, 0.9f, 1f);
        GLFFuncJNI.glfDraw3DWiredStringF(fonts.sans, WIRED_TEXT);
    }

    private void console(double aspect, long frame) {
        GLFFuncJNI.glfConsoleClear();
        for (String line : consoleLines)
            GLFFuncJNI.glfPrintString(line + "\n");
        GLFFuncJNI.glfPrintString("tessellated: " + polygon.primitives + " parts, " + polygon.vertexCalls
                + " vertices\nframe " + frame);
        // Rows are 2 units apart, row 0 on y = 0; fit the widest row and all six rows.
        float wide = 0;
        for (String line : consoleLines)
            wide = Math.max(wide, bounds(fonts.mono, line)[2] - bounds(fonts.mono, line)[0]);
        double left = -1.8, top = 1.3, height = 2 * 6 + 0.3, width = wide + 2.1;
        double unit = Math.max(width / aspect, height);
        ortho(left, left + unit * aspect, top - unit, top);
        unlit();
        GLFFuncJNI.glfStringCentering(false);
        GLFFuncJNI.glfStringDirection(GLFFuncJNI.GLF_LEFT);
        GLFFuncJNI.glfSetRotateAngle(0);
        gl.glColor3f(0.95f, 0.95f, 0.95f);
        gl.glPushMatrix();
        GLFFuncJNI.glfConsoleDraw();
        gl.glPopMatrix();
    }

    private void bitmapLine(int w, int h) {
        ortho(0, w, 0, h);
        unlit();
        // The teal band the line is masked into: without the mask the glyphs would turn pale.
        gl.glColor3f(0f, 0.40f, 0.35f);
        gl.glRectf(0, 0, w, h);
        float unitH = fonts.bitmapHeight['A'], unitW = fonts.bitmapWidth(BITMAP_TEXT);
        float scale = Math.min(0.7f * h / unitH, 0.94f * w / unitW);
        gl.glTranslatef(w / 2f, (h - unitH * scale) / 2, 0);
        gl.glScalef(scale, scale, 1);
        gl.glEnable(GL_BLEND);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        GLFFuncJNI.glfBitmapStringCentering(true);
        if (GLFFuncJNI.glfBeginBFont(fonts.bitmap) == 0) {
            gl.glColor3f(1f, 0.3f, 1f);
            GLFFuncJNI.glfDrawBMaskString(BITMAP_TEXT);
            GLFFuncJNI.glfEndBFont();
        }
        gl.glDisable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    /** The rings of the last prepare onto the region. */
    private void shader(Element e, int w, int h, double aspect) {
        e.viewport(gl, w, h);
        gl.glEnable(GL_SCISSOR_TEST);
        unlit();
        rings.composite(aspect);
    }

    /** Frees what create made; the context must still be current, and none is afterwards. */
    void dispose() {
        fonts.unload();
        polygon.delete();
        if (quadric != 0)
            glu.gluDeleteQuadric(quadric);
        quadric = 0;
        if (shown.contains(Element.SHADER))
            rings.dispose();
    }
}
