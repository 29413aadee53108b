package tavoro.utils.glf;

/**
 * The font library: vector fonts drawn as wire frames, filled faces or
 * extruded solids, textured bitmap fonts, and a scrolling text console.
 *
 * <p>Call {@link #glfInit()} first. Fonts are loaded from stream handles made
 * by {@link tavoro.utils.Tool}, or in one call from those bundled in
 * tavoro.jar with {@link BundledFonts#load}. Up to 256 vector and 256 bitmap
 * fonts are held at once, by ids 0 to 255; one of each kind is current.
 * Drawing issues GL calls on the calling thread's current context. All state
 * is process-wide: use the library from one thread at a time.
 *
 * <p>Units. Text is drawn in the current modelview coordinates. A vector symbol
 * spans about -1 to 1 in x and y (the font's ascender and descender lie at
 * +1 and -1), so one symbol is about 2 units wide and high before your own
 * {@code glScalef}; symbols stand in the plane z = 0, and the 3D styles span
 * z = 1 to 1 + the symbol depth. Between two symbols of a string lies the
 * symbol space (0.2) beside their bounds; a blank advances by the space size
 * (2.0). A bitmap character is a textured quad whose width and height are
 * those of its cell in texture coordinates (fractions of the font image, a
 * few hundredths for a typical font), with its lower left corner at the
 * origin; after each character the matrix moves right by its width plus
 * 0.001. Scale bitmap text up accordingly.
 *
 * <p>Characters use their low 8 bits as the symbol code (Latin-1); strings are
 * converted in the platform's default charset, one byte per symbol. A null
 * string draws nothing.
 * Natives that return an int answer 0 for success, -1 for failure, or an id.
 */
public class GLFFuncJNI {
    /** Result of a failed operation. */
    public static final int GLF_ERROR = -1;
    /** Result of a successful operation. */
    public static final int GLF_OK = 0;
    /** A switch that is on. */
    public static final int GLF_YES = 1;
    /** A switch that is off. */
    public static final int GLF_NO = 2;

    /** Switch: print why a vector font failed to load, on standard output. Off after {@link #glfInit()}. */
    public static final int GLF_CONSOLE_MESSAGES = 10;
    /** Switch: solid symbols send texture coordinates, (x + 1) / 2 and (y + 1) / 2. Off after {@link #glfInit()}. */
    public static final int GLF_TEXTURING = 11;
    /**
     * Switch: solid and 3D solid symbols get an outline in the contour colour
     * ({@link #glfSetContourColor}). Off after {@link #glfInit()}.
     */
    public static final int GLF_CONTOURING = 12;

    /** Anchor point: left, top. Anchor points are stored only; no drawing reads them. */
    public static final int GLF_LEFT_UP = 20;
    /** Anchor point: left, middle. */
    public static final int GLF_LEFT_CENTER = 21;
    /** Anchor point: left, bottom. */
    public static final int GLF_LEFT_DOWN = 22;
    /** Anchor point: centre, top. */
    public static final int GLF_CENTER_UP = 23;
    /** Anchor point: centre, middle (the default). */
    public static final int GLF_CENTER_CENTER = 24;
    /** Anchor point: centre, bottom. */
    public static final int GLF_CENTER_DOWN = 25;
    /** Anchor point: right, top. */
    public static final int GLF_RIGHT_UP = 26;
    /** Anchor point: right, middle. */
    public static final int GLF_RIGHT_CENTER = 27;
    /** Anchor point: right, bottom. */
    public static final int GLF_RIGHT_DOWN = 28;
    /** The same as {@link #GLF_CENTER_CENTER}. */
    public static final int GLF_CENTER = 24;

    /** String direction: left to right, along +x (the default). */
    public static final int GLF_LEFT = 1;
    /** String direction: right to left, along -x. */
    public static final int GLF_RIGHT = 2;
    /** String direction: upwards, along +y. */
    public static final int GLF_UP = 3;
    /** String direction: downwards, along -y. */
    public static final int GLF_DOWN = 4;

    /** Switch: the console shows a blinking underscore cursor. On after {@link #glfInit()}. */
    public static final int GLF_CONSOLE_CURSOR = 30;

    /** An object for callers that want one; every member is static. */
    public GLFFuncJNI() {
    }

    /**
     * The vendor of the font library.
     *
     * @return a fixed text
     */
    public static native String getNativeVendor();

    /**
     * The version of the font library.
     *
     * @return "1.4.0.0"
     */
    public static native String getNativeVersion();

    /**
     * Starts the font library: empties both font tables (the first call only;
     * later calls only count), makes no font current, turns switches 10 to 12
     * off, sets direction {@link #GLF_LEFT}, the anchor {@link #GLF_CENTER},
     * a 40 by 20 console with the cursor on and a blink rate of 10. Sizes,
     * rotation and the console font keep their values.
     */
    public static native void glfInit();

    /** Counts a {@link #glfInit()} down; the last one unloads every font and drops the console. */
    public static native void glfClose();

    /**
     * Loads a vector font (a .glf file) from a stream and makes it current.
     *
     * @param stream a handle of {@link tavoro.utils.Tool}, at the file's start
     * @return the font's id, or -1 (not a font, no free slot, a handle not open)
     */
    public static native int glfLoadFontNative(long stream);

    /**
     * Unloads the current vector font; none is current afterwards.
     *
     * @return 0, or -1 when none is current
     */
    public static native int glfUnloadFont();

    /**
     * Unloads a vector font; when it was current, none is afterwards.
     *
     * @param font the font's id
     * @return 0, or -1 when the id holds no font
     */
    public static native int glfUnloadFontD(int font);

    /**
     * Makes a vector font current.
     *
     * @param font the font's id
     * @return 0, or -1 when the id holds no font (the current font stays)
     */
    public static native int glfSetCurrentFont(int font);

    /**
     * The current vector font.
     *
     * @return its id, -1 when none
     */
    public static native int glfGetCurrentFont();

    /**
     * Draws a symbol of the current font as outlines (one line loop per contour) at z = 0.
     *
     * @param s the symbol
     */
    public static native void glfDrawWiredSymbol(char s);

    /**
     * Draws a string of outlined symbols with the current font, laid out by the
     * direction, centering, rotation and spacing set; the modelview matrix is
     * as before afterwards.
     *
     * @param s the text
     */
    public static native void glfDrawWiredString(String s);

    /**
     * Draws a symbol of the current font as filled triangles at z = 0.
     *
     * @param s the symbol
     */
    public static native void glfDrawSolidSymbol(char s);

    /**
     * Draws a string of filled symbols with the current font, laid out as {@link #glfDrawWiredString}.
     *
     * @param s the text
     */
    public static native void glfDrawSolidString(String s);

    /**
     * Draws a symbol of the current font as an extruded wire frame from z = 1 to 1 + the symbol depth.
     *
     * @param s the symbol
     */
    public static native void glfDraw3DWiredSymbol(char s);

    /**
     * Draws a string of extruded wire-frame symbols, laid out as {@link #glfDrawWiredString}.
     *
     * @param s the text
     */
    public static native void glfDraw3DWiredString(String s);

    /**
     * Draws a symbol of the current font as an extruded solid with normals, from z = 1 to 1 + the symbol depth.
     *
     * @param s the symbol
     */
    public static native void glfDraw3DSolidSymbol(char s);

    /**
     * Draws a string of extruded solid symbols, laid out as {@link #glfDrawWiredString}.
     *
     * @param s the text
     */
    public static native void glfDraw3DSolidString(String s);

    /**
     * {@link #glfDrawWiredSymbol} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the symbol
     */
    public static native void glfDrawWiredSymbolF(int font, char s);

    /**
     * {@link #glfDrawWiredString} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the text
     */
    public static native void glfDrawWiredStringF(int font, String s);

    /**
     * {@link #glfDrawSolidSymbol} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the symbol
     */
    public static native void glfDrawSolidSymbolF(int font, char s);

    /**
     * {@link #glfDrawSolidString} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the text
     */
    public static native void glfDrawSolidStringF(int font, String s);

    /**
     * {@link #glfDraw3DWiredSymbol} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the symbol
     */
    public static native void glfDraw3DWiredSymbolF(int font, char s);

    /**
     * {@link #glfDraw3DWiredString} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the text
     */
    public static native void glfDraw3DWiredStringF(int font, String s);

    /**
     * {@link #glfDraw3DSolidSymbol} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the symbol
     */
    public static native void glfDraw3DSolidSymbolF(int font, char s);

    /**
     * {@link #glfDraw3DSolidString} with the given font, current for this call only.
     *
     * @param font the font's id
     * @param s the text
     */
    public static native void glfDraw3DSolidStringF(int font, String s);

    /**
     * The bounds of a string laid out left to right, in symbol units, without
     * centering, rotation or the first symbol's shift. Element 0 of each
     * non-null array receives a bound; a pair with a null member (minx and
     * miny, maxx and maxy) stays untouched. Nothing is written for an id that
     * holds no font.
     *
     * @param font the font's id
     * @param s the text
     * @param minx left edge: the first symbol's left bound
     * @param miny bottom edge: the lowest symbol bound (10 when there is none)
     * @param maxx right edge: minx plus the symbols' widths, gaps and spaces
     * @param maxy top edge: the highest symbol bound (-10 when there is none)
     */
    public static native void glfGetStringBoundsF(int font, String s, float[] minx, float[] miny, float[] maxx,
            float[] maxy);

    /**
     * {@link #glfGetStringBoundsF} with the current font.
     *
     * @param s the text
     * @param minx left edge
     * @param miny bottom edge
     * @param maxx right edge
     * @param maxy top edge
     */
    public static native void glfGetStringBounds(String s, float[] minx, float[] miny, float[] maxx, float[] maxy);

    /**
     * Sets the gap between two symbols' bounds in a string.
     *
     * @param sp the gap in symbol units; 0.2 at first
     */
    public static native void glfSetSymbolSpace(float sp);

    /**
     * The gap between two symbols' bounds.
     *
     * @return the gap in symbol units
     */
    public static native float glfGetSymbolSpace();

    /**
     * Sets the advance of a blank (and of a character the font lacks).
     *
     * @param sp the advance in symbol units; 2.0 at first
     */
    public static native void glfSetSpaceSize(float sp);

    /**
     * The advance of a blank.
     *
     * @return the advance in symbol units
     */
    public static native float glfGetSpaceSize();

    /**
     * Sets the extrusion of the 3D styles.
     *
     * @param dpth the depth in symbol units; 0.2 at first
     */
    public static native void glfSetSymbolDepth(float dpth);

    /**
     * The extrusion of the 3D styles.
     *
     * @return the depth in symbol units
     */
    public static native float glfGetSymbolDepth();

    /**
     * Turns a switch on.
     *
     * @param what {@link #GLF_CONSOLE_MESSAGES}, {@link #GLF_TEXTURING}, {@link #GLF_CONTOURING} or
     *        {@link #GLF_CONSOLE_CURSOR}; other values are ignored
     */
    public static native void glfEnable(int what);

    /**
     * Turns a switch off.
     *
     * @param what as for {@link #glfEnable}
     */
    public static native void glfDisable(int what);

    /**
     * Sets the colour of the outlines that {@link #GLF_CONTOURING} draws; the
     * current GL colour is put back after each symbol.
     *
     * @param r red, 0 to 1
     * @param g green, 0 to 1
     * @param b blue, 0 to 1
     * @param a alpha, 0 to 1
     */
    public static native void glfSetContourColor(float r, float g, float b, float a);

    /**
     * Stores an anchor point; no drawing reads it.
     *
     * @param anchp {@link #GLF_LEFT_UP} to {@link #GLF_RIGHT_DOWN}; other values are ignored
     */
    public static native void glfSetAnchorPoint(int anchp);

    /**
     * Sets the rotation of vector strings about z.
     *
     * @param angle degrees, counter-clockwise; 0 at first
     */
    public static native void glfSetRotateAngle(float angle);

    /**
     * Stores a rotation for bitmap text; no drawing reads it.
     *
     * @param angle degrees
     */
    public static native void glfSetBRotateAngle(float angle);

    /**
     * Centres vector strings on the origin along their direction, or starts them there.
     *
     * @param center true to centre; off after {@link #glfInit()}
     */
    public static native void glfStringCentering(boolean center);

    /**
     * Whether vector strings are centred.
     *
     * @return the setting
     */
    public static native boolean glfGetStringCentering();

    /**
     * Sets the direction in which vector strings run.
     *
     * @param direction {@link #GLF_LEFT}, {@link #GLF_RIGHT}, {@link #GLF_UP} or {@link #GLF_DOWN}; other
     *        values are ignored
     */
    public static native void glfStringDirection(int direction);

    /**
     * The direction in which vector strings run.
     *
     * @return {@link #GLF_LEFT} to {@link #GLF_DOWN}; 0 before the first {@link #glfInit()}
     */
    public static native int glfGetStringDirection();

    /**
     * Sets the console's size; its contents are lost.
     *
     * @param width columns (at most 511 are drawn)
     * @param height rows
     */
    public static native void glfSetConsoleParam(int width, int height);

    /**
     * Sets the vector font the console draws with.
     *
     * @param font the font's id
     * @return 0, or -1 when the id holds no font (the console font stays)
     */
    public static native int glfSetConsoleFont(int font);

    /** Empties the console and puts the cursor at the top left. */
    public static native void glfConsoleClear();

    /**
     * Prints the first bytes of a string to the console. Bytes 32 to 127 fill
     * cells, wrapping at the console's width; a line feed starts a new line; the
     * console scrolls up when the last line is passed; other bytes are ignored.
     *
     * @param s the text
     * @param length how many bytes; 0 or less prints nothing, more than the text has prints all of it
     */
    public static native void glfPrint(String s, int length);

    /**
     * Prints a string to the console, as {@link #glfPrint}.
     *
     * @param s the text
     */
    public static native void glfPrintString(String s);

    /**
     * Prints one character to the console, as {@link #glfPrint}.
     *
     * @param s the character
     */
    public static native void glfPrintChar(char s);

    /**
     * Draws the console in the solid style with its font, one row after the
     * other from the top, each 2 units below the last; the modelview matrix
     * stays 2 units per row lower afterwards (bracket the call with
     * glPushMatrix and glPopMatrix). Each draw counts the cursor's blinking.
     */
    public static native void glfConsoleDraw();

    /**
     * Sets how many {@link #glfConsoleDraw()} calls the cursor stays shown, and
     * then hidden; shows it now.
     *
     * @param rate draws per phase, 10 after {@link #glfInit()}; 0 or less changes nothing
     */
    public static native void glfSetCursorBlinkRate(int rate);

    /**
     * Centres bitmap strings on the origin along x, or starts them there.
     *
     * @param center true to centre; off after {@link #glfInit()}
     */
    public static native void glfBitmapStringCentering(boolean center);

    /**
     * Whether bitmap strings are centred.
     *
     * @return the setting
     */
    public static native boolean glfBitmapGetStringCentering();

    /**
     * Loads a bitmap font (a .bmf file) from a stream and makes it current. It
     * makes two GL textures and 256 display lists: call with a context current.
     *
     * @param stream a handle of {@link tavoro.utils.Tool}, at the file's start
     * @return the font's id, or -1 (not a font, no free slot, a handle not open)
     */
    public static native int glfLoadBFontNative(long stream);

    /**
     * Unloads the current bitmap font, its textures and display lists.
     *
     * @return 0, or -1 when none is current
     */
    public static native int glfUnloadBFont();

    /**
     * Unloads a bitmap font, its textures and display lists.
     *
     * @param bmf the font's id
     * @return 0, or -1 when the id holds no font
     */
    public static native int glfUnloadBFontD(int bmf);

    /**
     * Makes a bitmap font current.
     *
     * @param font the font's id
     * @return 0, or -1 when the id holds no font (the current font stays)
     */
    public static native int glfSetCurrentBFont(int font);

    /**
     * The current bitmap font.
     *
     * @return its id, -1 when none
     */
    public static native int glfGetCurrentBFont();

    /**
     * Starts drawing with a bitmap font: makes it current, remembers whether
     * GL_TEXTURE_2D was on, turns it on and binds the font's texture. End with
     * {@link #glfEndBFont()}.
     *
     * @param font the font's id
     * @return 0, or -1 when the id holds no font (nothing changes)
     */
    public static native int glfBeginBFont(int font);

    /** Turns GL_TEXTURE_2D back to what the last {@link #glfBeginBFont} found. */
    public static native void glfEndBFont();

    /**
     * Draws a character of the current bitmap font as a textured quad, then
     * moves the matrix right by its width plus 0.001. The quad shows the font
     * image as it is, white glyphs on a black cell, in whatever blending is set.
     *
     * @param s the character
     */
    public static native void glfDrawBSymbol(char s);

    /**
     * Draws a string with the current bitmap font, character by character as
     * {@link #glfDrawBSymbol}: each cell's black background covers what was
     * there unless the caller's blending says otherwise. Without centering the
     * matrix stays advanced by the string's width; with centering it is as before.
     *
     * @param s the text
     */
    public static native void glfDrawBString(String s);

    /**
     * Draws a character of the current bitmap font masked: the glyph over what
     * is already there, without the cell's background. Two passes: the frame
     * is multiplied by the font's mask (black where the glyph is, white
     * around it), then the glyph's colour is added. Enable GL_BLEND first;
     * afterwards the blend function is (GL_ONE, GL_ONE) and the glyph texture is
     * bound. The matrix moves right as for {@link #glfDrawBSymbol}.
     *
     * @param s the character
     */
    public static native void glfDrawBMaskSymbol(char s);

    /**
     * Draws a string of the current bitmap font masked, as {@link #glfDrawBMaskSymbol}
     * does a character, and moves the matrix as {@link #glfDrawBString}.
     *
     * @param s the text
     */
    public static native void glfDrawBMaskString(String s);
}
