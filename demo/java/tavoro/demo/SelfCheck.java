package tavoro.demo;

import java.util.ArrayList;
import java.util.List;

/**
 * Looks for every element of the scene in a frame: pixels of its colour in its
 * own region, and a trait that only the real thing has (shading of lit
 * surfaces, the polygon's hole and notches, thin wires, rows of console text,
 * glyphs that the mask kept clear of the band's colour, rings that only the
 * fragment shader draws).
 */
final class SelfCheck {
    /** One line of the report. */
    static final class Result {
        final Element element;
        final boolean found;
        final String detail;

        Result(Element element, boolean found, String detail) {
            this.element = element;
            this.found = found;
            this.detail = detail;
        }

        @Override
        public String toString() {
            return String.format("self-check: %-7s %-32s %s", found ? "found" : "MISSING", element.label,
                    "(" + element.colour + ": " + detail + ")");
        }
    }

    private final int[] argb;
    private final int w, h;

    /** Pixels as 0xRRGGBB ints, rows from the top. */
    SelfCheck(int[] rgb, int w, int h) {
        this.argb = rgb;
        this.w = w;
        this.h = h;
    }

    interface Colour {
        boolean is(int r, int g, int b);
    }

    static final Colour RED = (r, g, b) -> r >= 50 && g <= 0.45 * r && b <= 0.45 * r;
    static final Colour GREEN = (r, g, b) -> g >= 80 && r <= 0.5 * g && b <= 0.6 * g;
    static final Colour YELLOW = (r, g, b) -> r >= 60 && g >= 0.6 * r && g <= 1.15 * r && b <= 0.5 * g;
    static final Colour WHITE = (r, g, b) -> Math.min(r, Math.min(g, b)) >= 170
            && Math.max(r, Math.max(g, b)) - Math.min(r, Math.min(g, b)) <= 40;
    static final Colour CYAN = (r, g, b) -> b >= 80 && g >= 0.6 * b && r <= 0.5 * g;
    static final Colour MAGENTA = (r, g, b) -> r >= 100 && b >= 100 && g <= 0.6 * Math.min(r, b);
    static final Colour TEAL = (r, g, b) -> g >= 50 && b >= 0.6 * g && b <= 1.1 * g && r <= 0.3 * g;
    static final Colour BLUE = (r, g, b) -> b >= 120 && r <= 0.4 * b && g <= 0.5 * b;
    static final Colour ORANGE = (r, g, b) -> r >= 150 && g >= 0.35 * r && g <= 0.75 * r && b <= 0.3 * r;

    private int rgb(int x, int y) {
        return argb[y * w + x];
    }

    private static boolean is(Colour c, int p) {
        return c.is(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }

    /** Pixels of a colour in the region r = {x, y, w, h}; stats[0..3] = min x, min y, max x, max y of them. */
    private int count(Colour c, int[] r, int[] box) {
        int n = 0;
        if (box != null) {
            box[0] = box[1] = Integer.MAX_VALUE;
            box[2] = box[3] = -1;
        }
        for (int y = r[1]; y < r[1] + r[3]; y++)
            for (int x = r[0]; x < r[0] + r[2]; x++)
                if (is(c, rgb(x, y))) {
                    n++;
                    if (box != null) {
                        box[0] = Math.min(box[0], x);
                        box[1] = Math.min(box[1], y);
                        box[2] = Math.max(box[2], x);
                        box[3] = Math.max(box[3], y);
                    }
                }
        return n;
    }

    /** Lowest and highest value of a channel (shift 16 red, 8 green) among pixels of a colour. */
    private int[] span(Colour c, int[] r, int shift) {
        int lo = 255, hi = 0;
        for (int y = r[1]; y < r[1] + r[3]; y++)
            for (int x = r[0]; x < r[0] + r[2]; x++) {
                int p = rgb(x, y);
                if (is(c, p)) {
                    lo = Math.min(lo, p >> shift & 0xFF);
                    hi = Math.max(hi, p >> shift & 0xFF);
                }
            }
        return new int[] {lo, hi};
    }

    List<Result> run() {
        List<Result> out = new ArrayList<>();
        for (Element e : Element.values())
            out.add(check(e));
        return out;
    }

    private Result check(Element e) {
        int[] r = e.pixels(w, h);
        int area = r[2] * r[3];
        switch (e) {
            case QUADRICS: {
                int n = count(RED, r, null);
                int[] s = span(RED, r, 16);
                boolean ok = n >= area * 0.03 && s[1] - s[0] >= 80;
                return new Result(e, ok, n + " px, lit from " + s[0] + " to " + s[1]);
            }
            case POLYGON:
                return polygon(e, r, area);
            case SOLID_TEXT: {
                int n = count(YELLOW, r, null);
                int[] s = span(YELLOW, r, 16);
                boolean ok = n >= area * 0.02 && s[1] - s[0] >= 40;
                return new Result(e, ok, n + " px, faces lit from " + s[0] + " to " + s[1]);
            }
            case WIRED_TEXT: {
                int[] box = new int[4];
                int n = count(CYAN, r, box);
                double fill = n == 0 ? 0 : n / (double) ((box[2] - box[0] + 1) * (box[3] - box[1] + 1));
                boolean ok = n >= area * 0.003 && fill < 0.4;
                return new Result(e, ok, n + " px, " + Math.round(fill * 100) + "% of their box: wires");
            }
            case CONSOLE: {
                int n = count(WHITE, r, null);
                int rows = textRows(r);
                boolean ok = n >= area * 0.005 && rows >= 4;
                return new Result(e, ok, n + " px in " + rows + " rows");
            }
            case BITMAP: {
                int glyphs = count(MAGENTA, r, null), band = count(TEAL, r, null);
                boolean ok = glyphs >= area * 0.005 && band >= area * 0.3;
                return new Result(e, ok, glyphs + " glyph px kept clear of the band's " + band + " px");
            }
            case SHADER:
                return rings(e, r, area);
            default:
                throw new AssertionError(e);
        }
    }

    /** Bands of rows holding white pixels, separated by rows without. */
    private int textRows(int[] r) {
        int rows = 0;
        boolean inRow = false;
        for (int y = r[1]; y < r[1] + r[3]; y++) {
            boolean any = false;
            for (int x = r[0]; x < r[0] + r[2] && !any; x++)
                any = is(WHITE, rgb(x, y));
            if (any && !inRow)
                rows++;
            inRow = any;
        }
        return rows;
    }

    /**
     * The rings alternate blue and orange out from the square's centre, three
     * pairs a radius: along the region's middle row the colour changes about
     * eleven times (blended pixels between them count for neither).
     */
    private Result rings(Element e, int[] r, int area) {
        int blue = count(BLUE, r, null), orange = count(ORANGE, r, null), changes = 0;
        int y = r[1] + r[3] / 2;
        char last = 0;
        for (int x = r[0]; x < r[0] + r[2]; x++) {
            int p = rgb(x, y);
            char c = is(BLUE, p) ? 'b' : is(ORANGE, p) ? 'o' : 0;
            if (c != 0 && last != 0 && c != last)
                changes++;
            if (c != 0)
                last = c;
        }
        boolean ok = blue >= area * 0.05 && orange >= area * 0.05 && changes >= 8;
        return new Result(e, ok, blue + " blue and " + orange + " orange px, " + changes + " changes across");
    }

    /**
     * The star is drawn around the region's centre with radius 1 in a view of
     * half-size 1.15 along the shorter side. Whatever its rotation, the hole's
     * centre is empty, a ring between hole and inner corners is filled, and a
     * ring through the points is partly filled (points) and partly empty (notches).
     */
    private Result polygon(Element e, int[] r, int area) {
        int n = count(GREEN, r, null);
        double cx = r[0] + r[2] / 2.0, cy = r[1] + r[3] / 2.0, unit = Math.min(r[2], r[3]) / 2.0 / 1.15;
        boolean holeOpen = true;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                holeOpen &= !is(GREEN, rgb((int) cx + dx, (int) cy + dy));
        int ring = 0, outer = 0, samples = 60;
        for (int i = 0; i < samples; i++) {
            double a = i * 2 * Math.PI / samples;
            double rr = (TessPolygon.HOLE + TessPolygon.INNER) / 2 * unit, ro = 0.65 * unit;
            if (is(GREEN, rgb((int) (cx + rr * Math.cos(a)), (int) (cy + rr * Math.sin(a)))))
                ring++;
            if (is(GREEN, rgb((int) (cx + ro * Math.cos(a)), (int) (cy + ro * Math.sin(a)))))
                outer++;
        }
        // The ring through the points runs about 40% inside the star.
        boolean ok = n >= area * 0.05 && holeOpen && ring == samples && outer >= samples / 5
                && outer <= samples * 4 / 5;
        return new Result(e, ok, n + " px, hole " + (holeOpen ? "open" : "filled") + ", body " + ring + "/"
                + samples + ", points " + outer + "/" + samples);
    }
}
