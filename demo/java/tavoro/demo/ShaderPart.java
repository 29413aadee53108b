package tavoro.demo;

import static tavoro.GLEnum.*;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;

/**
 * The part drawn the way GL is written today, on a GL 3.3 core-profile
 * context of its own: rings of a GLSL fragment shader on a square from a
 * vertex buffer object, through a vertex array object, into a framebuffer
 * object's texture. The pixels are read back and composited into the main
 * context's frame as a blended quad, which works whether the main context is
 * offscreen or on a window (a window's context and an offscreen one cannot
 * share objects on every platform).
 */
final class ShaderPart {
    /** The framebuffer's texture is SIZE x SIZE; the square holds RINGS blue and orange ring pairs. */
    static final int SIZE = 128, RINGS = 3;
    private static final String VERTEX = "#version 330 core\n"
            + "layout(location = 0) in vec2 position;\n"
            + "out vec2 p;\n"
            + "void main() {\n"
            + "    p = position;\n"
            + "    gl_Position = vec4(position, 0.0, 1.0);\n"
            + "}\n";
    private static final String FRAGMENT = "#version 330 core\n"
            + "in vec2 p;\n"
            + "uniform float phase;\n"
            + "out vec4 colour;\n"
            + "void main() {\n"
            + "    float r = length(p);\n"
            + "    if (r > 1.0)\n"
            + "        discard;\n"
            + "    float band = step(0.5, fract(r * " + RINGS + ".0 - phase));\n"
            + "    colour = mix(vec4(0.15, 0.3, 1.0, 1.0), vec4(1.0, 0.5, 0.0, 1.0), band);\n"
            + "}\n";
    private static final float[] SQUARE = {-1, -1, 1, -1, -1, 1, 1, 1};

    private final GL46 gl;
    private GLContext core, main;
    private int program, phase, vertexArray, vertexBuffer, ringTexture, framebuffer;
    private int texture;  // the main context's, composited into the frame
    private final byte[] pixels = new byte[SIZE * SIZE * 4];
    private boolean drawn;

    ShaderPart(GL46 gl) {
        this.gl = gl;
    }

    /**
     * With the main context current: its texture; then the core context with
     * the program, buffer, vertex array, texture and framebuffer. The main
     * context is current again afterwards.
     *
     * @param main the context the frame is drawn on
     */
    void create(GLContext main) {
        this.main = main;
        int[] v = new int[1];
        gl.glGenTextures(1, v);
        texture = v[0];
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glBindTexture(GL_TEXTURE_2D, 0);

        GLCapabilities caps = new GLCapabilities();
        caps.majorVersion = 3;
        caps.minorVersion = 3;
        caps.profile = GLCapabilities.PROFILE_CORE;
        core = new GLContext(SIZE, SIZE, caps);
        if (!core.open())  // the library printed what the driver offers instead
            throw new IllegalStateException("no GL 3.3 core-profile context for the rings");
        try {
            createOnCore();
        } finally {
            core.free();
            if (!main.makeCurrent())
                throw new IllegalStateException("the main context is not current again");
        }
    }

    /** The GL version of the rings' own context, for the report. */
    String coreVersion() {
        return core == null ? "-" : core.getGLMajorVersion() + "." + core.getGLMinorVersion()
                + (core.isCoreProfile() ? " core" : "");
    }

    private void createOnCore() {
        program = gl.glCreateProgram();
        int vertex = compile(GL_VERTEX_SHADER, VERTEX), fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT);
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        gl.glLinkProgram(program);
        gl.glDeleteShader(vertex);  // they go with the program
        gl.glDeleteShader(fragment);
        int[] v = new int[1];
        gl.glGetProgramiv(program, GL_LINK_STATUS, v);
        if (v[0] != GL_TRUE)
            throw new IllegalStateException("the ring program does not link: " + gl.glGetProgramInfoLog(program,
                    4096));
        phase = gl.glGetUniformLocation(program, "phase");

        gl.glGenVertexArrays(1, v);  // a core profile draws from a vertex array object only
        vertexArray = v[0];
        gl.glBindVertexArray(vertexArray);
        gl.glGenBuffers(1, v);
        vertexBuffer = v[0];
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.glBufferData(GL_ARRAY_BUFFER, 4L * SQUARE.length, SQUARE, GL_STATIC_DRAW);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 8, 0L);
        gl.glEnableVertexAttribArray(0);
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

        gl.glGenTextures(1, v);
        ringTexture = v[0];
        gl.glBindTexture(GL_TEXTURE_2D, ringTexture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glGenFramebuffers(1, v);
        framebuffer = v[0];
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ringTexture, 0);
        int status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            throw new IllegalStateException("the ring framebuffer is incomplete: 0x" + Integer.toHexString(status));
    }

    private int compile(int type, String source) {
        int s = gl.glCreateShader(type);
        gl.glShaderSource(s, 1, new String[] {source}, (int[]) null);
        gl.glCompileShader(s);
        int[] ok = new int[1];
        gl.glGetShaderiv(s, GL_COMPILE_STATUS, ok);
        if (ok[0] != GL_TRUE)
            throw new IllegalStateException("a ring shader does not compile: " + gl.glGetShaderInfoLog(s, 4096));
        return s;
    }

    /**
     * Draws the rings at time t on the core context and reads them back. No
     * context may be current on the calling thread; none is afterwards.
     *
     * @param t seconds
     */
    void render(double t) {
        if (!core.makeCurrent())
            throw new IllegalStateException("the rings' context cannot be made current");
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, SIZE, SIZE);
        gl.glClearColor(0, 0, 0, 0);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(program);
        gl.glUniform1f(phase, (float) (t * 0.4 % 1.0));
        gl.glBindVertexArray(vertexArray);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glBindVertexArray(0);
        gl.glUseProgram(0);
        gl.glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels);  // from the framebuffer object
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        core.free();
        drawn = true;
    }

    /** The texture as a blended square filling the current viewport's shorter side, with fixed function. */
    void composite(double aspect) {
        if (drawn) {  // the pixels of the last render, into the main context's texture
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            drawn = false;
        }
        double s = 1.1, x = s * Math.max(1, aspect), y = s * Math.max(1, 1 / aspect);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glOrtho(-x, x, -y, y, -1, 1);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glEnable(GL_TEXTURE_2D);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glBegin(GL_QUADS);
        gl.glTexCoord2f(0, 0);
        gl.glVertex2f(-1, -1);
        gl.glTexCoord2f(1, 0);
        gl.glVertex2f(1, -1);
        gl.glTexCoord2f(1, 1);
        gl.glVertex2f(1, 1);
        gl.glTexCoord2f(0, 1);
        gl.glVertex2f(-1, 1);
        gl.glEnd();
        gl.glDisable(GL_BLEND);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glDisable(GL_TEXTURE_2D);
    }

    /** Frees what create made and the core context; the main context must be current, and none is afterwards. */
    void dispose() {
        gl.glDeleteTextures(1, new int[] {texture});
        if (core == null)
            return;
        main.free();
        if (core.makeCurrent()) {
            gl.glDeleteFramebuffers(1, new int[] {framebuffer});
            gl.glDeleteTextures(1, new int[] {ringTexture});
            gl.glDeleteBuffers(1, new int[] {vertexBuffer});
            gl.glDeleteVertexArrays(1, new int[] {vertexArray});
            gl.glDeleteProgram(program);
            core.free();
        }
        core.destroy();
        core = null;
    }
}
