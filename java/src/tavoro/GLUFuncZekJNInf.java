package tavoro;

/**
 * The GLU natives of the plain build (TavoroZekTvoJNI13nf); each method calls the GLU function of the same
 * name. GLU objects travel as long handles; void * data comes in seven element-type overloads.
 */
public class GLUFuncZekJNInf {
    public native String gluErrorString(int errorCode);
    public native String gluGetString(int name);
    public native String getNativeVendor();
    public native String getNativeVersion();

    public native long gluNewQuadric();
    public native long gluNewNurbsRenderer();
    public native long gluNewTess();
    public native void gluDeleteQuadric(long qobj);
    public native void gluDeleteNurbsRenderer(long nobj);
    public native void gluDeleteTess(long tobj);

    /** Registers target.methodName(signature) as the error method (which = GLU_ERROR). */
    public native void gluQuadricCallback(long qobj, int which, Object target, String methodName, String signature);
    public native void gluNurbsCallback(long nobj, int which, Object target, String methodName, String signature);
    /**
     * Registers target.methodName(signature) for a tessellator callback kind; count1 to count5 are the
     * element counts of the method's array arguments, in argument order.
     */
    public native void gluTessCallback(long tobj, int which, Object target, String methodName, String signature,
            int count1, int count2, int count3, int count4, int count5);

    public native void gluBeginCurve(long nobj);
    public native void gluEndCurve(long nobj);
    public native void gluBeginSurface(long nobj);
    public native void gluEndSurface(long nobj);
    public native void gluBeginTrim(long nobj);
    public native void gluEndTrim(long nobj);
    public native void gluNurbsProperty(long nobj, int property, float value);
    public native void gluBeginPolygon(long tobj);
    public native void gluEndPolygon(long tobj);
    public native void gluTessBeginContour(long tobj);
    public native void gluTessEndContour(long tobj);
    public native void gluTessEndPolygon(long tobj);
    public native void gluNextContour(long tobj, int type);
    public native void gluTessNormal(long tobj, double x, double y, double z);
    public native void gluTessProperty(long tobj, int which, double value);
    public native void gluQuadricDrawStyle(long qobj, int value);
    public native void gluQuadricNormals(long qobj, int value);
    public native void gluQuadricOrientation(long qobj, int value);
    public native void gluQuadricTexture(long qobj, boolean texture);
    public native void gluCylinder(long qobj, double base, double top, double height, int slices, int stacks);
    public native void gluDisk(long qobj, double inner, double outer, int slices, int loops);
    public native void gluPartialDisk(long qobj, double inner, double outer, int slices, int loops, double start,
            double sweep);
    public native void gluSphere(long qobj, double radius, int slices, int stacks);
    public native void gluLookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
            double centerZ, double upX, double upY, double upZ);
    public native void gluOrtho2D(double left, double right, double bottom, double top);
    public native void gluPerspective(double fovy, double aspect, double zNear, double zFar);

    public native boolean gluCheckExtension(byte[] extName, byte[] extString);
    public native void gluGetNurbsProperty(long nobj, int property, float[] data);
    public native void gluGetTessProperty(long tobj, int which, double[] data);
    public native void gluLoadSamplingMatrices(long nobj, float[] model, float[] perspective, int[] view);
    public native void gluNurbsCurve(long nobj, int knotCount, float[] knots, int stride, float[] control,
            int order, int type);
    public native void gluNurbsSurface(long nobj, int sKnotCount, float[] sKnots, int tKnotCount, float[] tKnots,
            int sStride, int tStride, float[] control, int sOrder, int tOrder, int type);
    public native void gluPickMatrix(double x, double y, double delX, double delY, int[] viewport);
    public native int gluProject(double objX, double objY, double objZ, double[] model, double[] proj, int[] view,
            double[] winX, double[] winY, double[] winZ);
    public native void gluPwlCurve(long nobj, int count, float[] data, int stride, int type);
    public native int gluUnProject(double winX, double winY, double winZ, double[] model, double[] proj,
            int[] view, double[] objX, double[] objY, double[] objZ);
    public native int gluUnProject4(double winX, double winY, double winZ, double clipW, double[] model,
            double[] proj, int[] view, double nearVal, double farVal, double[] objX, double[] objY, double[] objZ,
            double[] objW);

    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, byte[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, short[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, int[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, float[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, double[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, boolean[] data);
    public native int gluBuild1DMipmapLevels(int target, int internalFormat, int width, int format, int type, int
            level, int base, int max, long[] data);

    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, byte[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, short[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, int[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, float[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, double[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, boolean[]
            data);
    public native int gluBuild1DMipmaps(int target, int internalFormat, int width, int format, int type, long[]
            data);

    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, byte[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, short[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, int[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, float[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, double[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, boolean[] data);
    public native int gluBuild2DMipmapLevels(int target, int internalFormat, int width, int height, int format, int
            type, int level, int base, int max, long[] data);

    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            byte[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            short[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            int[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            float[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            double[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            boolean[] data);
    public native int gluBuild2DMipmaps(int target, int internalFormat, int width, int height, int format, int type,
            long[] data);

    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, byte[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, short[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, int[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, float[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, double[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, boolean[] data);
    public native int gluBuild3DMipmapLevels(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int level, int base, int max, long[] data);

    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, byte[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, short[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, int[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, float[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, double[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, boolean[] data);
    public native int gluBuild3DMipmaps(int target, int internalFormat, int width, int height, int depth, int
            format, int type, long[] data);

    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, byte[] dataIn, int widthOut,
            int heightOut, int typeOut, byte[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, short[] dataIn, int widthOut,
            int heightOut, int typeOut, short[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, int[] dataIn, int widthOut,
            int heightOut, int typeOut, int[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, float[] dataIn, int widthOut,
            int heightOut, int typeOut, float[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, double[] dataIn, int
            widthOut, int heightOut, int typeOut, double[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, boolean[] dataIn, int
            widthOut, int heightOut, int typeOut, boolean[] dataOut);
    public native int gluScaleImage(int format, int widthIn, int heightIn, int typeIn, long[] dataIn, int widthOut,
            int heightOut, int typeOut, long[] dataOut);

    public native void gluTessBeginPolygon(long tobj, byte[] data);
    public native void gluTessBeginPolygon(long tobj, short[] data);
    public native void gluTessBeginPolygon(long tobj, int[] data);
    public native void gluTessBeginPolygon(long tobj, float[] data);
    public native void gluTessBeginPolygon(long tobj, double[] data);
    public native void gluTessBeginPolygon(long tobj, boolean[] data);
    public native void gluTessBeginPolygon(long tobj, long[] data);

    public native void gluTessVertex(long tobj, double[] location, byte[] data);
    public native void gluTessVertex(long tobj, double[] location, short[] data);
    public native void gluTessVertex(long tobj, double[] location, int[] data);
    public native void gluTessVertex(long tobj, double[] location, float[] data);
    public native void gluTessVertex(long tobj, double[] location, double[] data);
    public native void gluTessVertex(long tobj, double[] location, boolean[] data);
    public native void gluTessVertex(long tobj, double[] location, long[] data);
}
