package tavoro.utils.glf;

/**
 * The font library: vector fonts drawn as wire frames, filled faces or
 * extruded solids, textured bitmap fonts, and a scrolling text console.
 * Fonts are loaded from stream handles made by {@link tavoro.utils.Tool}.
 * Characters use their low 8 bits as the symbol code; strings travel in the
 * platform's default charset.
 */
public class GLFFuncJNI {
    public static final int GLF_ERROR = -1;
    public static final int GLF_OK = 0;
    public static final int GLF_YES = 1;
    public static final int GLF_NO = 2;

    public static final int GLF_CONSOLE_MESSAGES = 10;
    public static final int GLF_TEXTURING = 11;
    public static final int GLF_CONTOURING = 12;

    public static final int GLF_LEFT_UP = 20;
    public static final int GLF_LEFT_CENTER = 21;
    public static final int GLF_LEFT_DOWN = 22;
    public static final int GLF_CENTER_UP = 23;
    public static final int GLF_CENTER_CENTER = 24;
    public static final int GLF_CENTER_DOWN = 25;
    public static final int GLF_RIGHT_UP = 26;
    public static final int GLF_RIGHT_CENTER = 27;
    public static final int GLF_RIGHT_DOWN = 28;
    public static final int GLF_CENTER = 24;

    public static final int GLF_LEFT = 1;
    public static final int GLF_RIGHT = 2;
    public static final int GLF_UP = 3;
    public static final int GLF_DOWN = 4;

    public static final int GLF_CONSOLE_CURSOR = 30;

    public static native String getNativeVendor();
    public static native String getNativeVersion();

    public static native void glfInit();
    public static native void glfClose();

    public static native int glfLoadFontNative(long stream);
    public static native int glfUnloadFont();
    public static native int glfUnloadFontD(int font);
    public static native int glfSetCurrentFont(int font);
    public static native int glfGetCurrentFont();

    public static native void glfDrawWiredSymbol(char s);
    public static native void glfDrawWiredString(String s);
    public static native void glfDrawSolidSymbol(char s);
    public static native void glfDrawSolidString(String s);
    public static native void glfDraw3DWiredSymbol(char s);
    public static native void glfDraw3DWiredString(String s);
    public static native void glfDraw3DSolidSymbol(char s);
    public static native void glfDraw3DSolidString(String s);

    public static native void glfDrawWiredSymbolF(int font, char s);
    public static native void glfDrawWiredStringF(int font, String s);
    public static native void glfDrawSolidSymbolF(int font, char s);
    public static native void glfDrawSolidStringF(int font, String s);
    public static native void glfDraw3DWiredSymbolF(int font, char s);
    public static native void glfDraw3DWiredStringF(int font, String s);
    public static native void glfDraw3DSolidSymbolF(int font, char s);
    public static native void glfDraw3DSolidStringF(int font, String s);

    /** Element 0 of each non-null array receives a bound; a pair with a null member stays untouched. */
    public static native void glfGetStringBoundsF(int font, String s, float[] minx, float[] miny, float[] maxx,
            float[] maxy);
    public static native void glfGetStringBounds(String s, float[] minx, float[] miny, float[] maxx, float[] maxy);

    public static native void glfSetSymbolSpace(float sp);
    public static native float glfGetSymbolSpace();
    public static native void glfSetSpaceSize(float sp);
    public static native float glfGetSpaceSize();
    public static native void glfSetSymbolDepth(float dpth);
    public static native float glfGetSymbolDepth();

    public static native void glfEnable(int what);
    public static native void glfDisable(int what);
    public static native void glfSetContourColor(float r, float g, float b, float a);
    public static native void glfSetAnchorPoint(int anchp);
    public static native void glfSetRotateAngle(float angle);
    public static native void glfSetBRotateAngle(float angle);
    public static native void glfStringCentering(boolean center);
    public static native boolean glfGetStringCentering();
    public static native void glfStringDirection(int direction);
    public static native int glfGetStringDirection();

    public static native void glfSetConsoleParam(int width, int height);
    public static native int glfSetConsoleFont(int font);
    public static native void glfConsoleClear();
    public static native void glfPrint(String s, int length);
    public static native void glfPrintString(String s);
    public static native void glfPrintChar(char s);
    public static native void glfConsoleDraw();
    public static native void glfSetCursorBlinkRate(int rate);

    public static native void glfBitmapStringCentering(boolean center);
    public static native boolean glfBitmapGetStringCentering();
    public static native int glfLoadBFontNative(long stream);
    public static native int glfUnloadBFont();
    public static native int glfUnloadBFontD(int bmf);
    public static native int glfSetCurrentBFont(int font);
    public static native int glfGetCurrentBFont();
    public static native int glfBeginBFont(int font);
    public static native void glfEndBFont();
    public static native void glfDrawBSymbol(char s);
    public static native void glfDrawBString(String s);
    public static native void glfDrawBMaskSymbol(char s);
    public static native void glfDrawBMaskString(String s);
}
