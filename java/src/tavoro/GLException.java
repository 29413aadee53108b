package tavoro;

/**
 * A GL error, as {@link DebugGL} reports it: the function after which
 * {@code glGetError} returned something other than {@code GL_NO_ERROR}, and
 * that value. The message reads like "glEnable: GL_INVALID_ENUM (0x0500)".
 */
public class GLException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** The GL function after which the error was found. */
    private final String function;
    /** What glGetError returned. */
    private final int error;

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
