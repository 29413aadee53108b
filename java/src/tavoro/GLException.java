package tavoro;

/**
 * A GL error, as {@link DebugGL} and {@link DebugGL46} report it: the function
 * after which {@code glGetError} returned something other than
 * {@code GL_NO_ERROR}, and that value. The message reads like "glEnable:
 * GL_INVALID_ENUM (0x0500)". A shader that did not compile or a program that
 * did not link is reported with its info log, and an error of
 * {@code GL_NO_ERROR}: "glCompileShader: shader 3 failed: 0:3(29): error:
 * syntax error, unexpected '}'".
 */
public class GLException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** The GL function after which the error was found. */
    private final String function;
    /** What glGetError returned. */
    private final int error;
    /** The info log of a failed compile or link, else null. */
    private final String infoLog;

    /**
     * An exception for {@code error}, reported after a call of {@code function}.
     *
     * @param function the GL function's name
     * @param error the value {@code glGetError} returned
     */
    public GLException(String function, int error) {
        super(String.format("%s: %s (0x%04X)", function, errorName(error), error));
        this.function = function;
        this.error = error;
        this.infoLog = null;
    }

    /**
     * An exception for a shader that did not compile or a program that did not link.
     *
     * @param function the GL function's name, such as "glCompileShader"
     * @param object what failed, such as "shader 3"
     * @param infoLog GL's info log of it
     */
    public GLException(String function, String object, String infoLog) {
        super(function + ": " + object + " failed: " + infoLog);
        this.function = function;
        this.error = GLEnum.GL_NO_ERROR;
        this.infoLog = infoLog;
    }

    /**
     * The info log of a shader that did not compile or a program that did not link.
     *
     * @return GL's log; null for a GL error
     */
    public String getInfoLog() {
        return infoLog;
    }

    /**
     * The GL function after which the error was found.
     *
     * @return its name, such as "glEnable"
     */
    public String getFunction() {
        return function;
    }

    /**
     * The error value, such as {@link GLEnum#GL_INVALID_ENUM}.
     *
     * @return what {@code glGetError} returned
     */
    public int getError() {
        return error;
    }

    /**
     * The name of a GL error value.
     *
     * @param error a value {@code glGetError} may return
     * @return its C name, such as "GL_INVALID_ENUM", or "unknown GL error" for a value GL does not define
     */
    public static String errorName(int error) {
        switch (error) {
            case GLEnum.GL_NO_ERROR: return "GL_NO_ERROR";
            case GLEnum.GL_INVALID_ENUM: return "GL_INVALID_ENUM";
            case GLEnum.GL_INVALID_VALUE: return "GL_INVALID_VALUE";
            case GLEnum.GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
            case GLEnum.GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
            case GLEnum.GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
            case GLEnum.GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
            case GLEnum.GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
            case GLEnum.GL_CONTEXT_LOST: return "GL_CONTEXT_LOST";
            case GLEnum.GL_TABLE_TOO_LARGE: return "GL_TABLE_TOO_LARGE";
            default: return "unknown GL error";
        }
    }
}
