package tavoro.demo;

/**
 * The parts of the scene. Each has its own screen region (fractions of the
 * frame, measured from the top left) and its own colour, so that the self-check
 * can find every one in the pixels.
 */
enum Element {
    QUADRICS("lit GLU quadrics", "red", 0, 0, 1 / 3.0, 0.5),
    POLYGON("tessellated polygon with a hole", "green", 1 / 3.0, 0, 2 / 3.0, 0.5),
    SOLID_TEXT("3D solid vector text", "yellow", 2 / 3.0, 0, 1, 0.5),
    CONSOLE("text console", "white", 0, 0.5, 0.5, 0.83),
    WIRED_TEXT("3D wired vector text", "cyan", 0.5, 0.5, 0.8, 0.83),
    SHADER("GLSL rings via VBO, VAO and FBO", "blue and orange", 0.8, 0.5, 1, 0.83),
    BITMAP("masked bitmap-font line", "magenta on teal", 0, 0.83, 1, 1);

    final String label, colour;
    final double x0, y0, x1, y1;

    Element(String label, String colour, double x0, double y0, double x1, double y1) {
        this.label = label;
        this.colour = colour;
        this.x0 = x0;
        this.y0 = y0;
        this.x1 = x1;
        this.y1 = y1;
    }

    /** The region in pixels of a w x h frame, from the top left: {x, y, width, height}. */
    int[] pixels(int w, int h) {
        int left = (int) Math.round(x0 * w), top = (int) Math.round(y0 * h);
        return new int[] {left, top, (int) Math.round(x1 * w) - left, (int) Math.round(y1 * h) - top};
    }

    /** Sets the viewport (and scissor box) to the region; GL counts rows from the bottom. */
    void viewport(tavoro.GLFunc gl, int w, int h) {
        int[] r = pixels(w, h);
        int bottom = h - r[1] - r[3];
        gl.glViewport(r[0], bottom, r[2], r[3]);
        gl.glScissor(r[0], bottom, r[2], r[3]);
    }

    static Element byName(String name) {
        for (Element e : values())
            if (e.name().equalsIgnoreCase(name.replace('-', '_')))
                return e;
        throw new IllegalArgumentException("no element " + name);
    }
}
