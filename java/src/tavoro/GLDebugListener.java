package tavoro;

/**
 * Receives the debug messages of a GL context: errors, undefined or
 * deprecated use, performance hints and the application's own markers, as
 * {@code glDebugMessageCallback} of {@code GL46} (GL 4.3 and KHR_debug; its
 * ARB and KHR forms likewise) delivers them.
 *
 * <p>Each context has at most one listener; setting another replaces it,
 * setting {@code null} removes it, and destroying the context drops it. The
 * library holds the listener only while it is set.
 *
 * <p>Setting a listener enables {@code GL_DEBUG_OUTPUT_SYNCHRONOUS}: a
 * message comes on the thread whose GL call caused it, before that call
 * returns (a call that hands GL a Java array receives its messages once the
 * array is released, still before it returns). A context that is not a
 * debug context sends messages only after
 * {@code glEnable(GL_DEBUG_OUTPUT)}. Disabling the synchronous mode again
 * lets the driver send messages from threads of its own; those are dropped,
 * as is any message on a thread the Java VM does not know.
 *
 * <p>A listener must not call GL. When it throws, the exception is left to
 * propagate from the GL method whose call caused the message, and the later
 * messages of that call are dropped.
 */
public interface GLDebugListener {
    /**
     * One debug message.
     *
     * @param source where it comes from: {@code GL_DEBUG_SOURCE_API},
     *     {@code GL_DEBUG_SOURCE_SHADER_COMPILER},
     *     {@code GL_DEBUG_SOURCE_APPLICATION} and the others of GL
     * @param type what it is about: {@code GL_DEBUG_TYPE_ERROR},
     *     {@code GL_DEBUG_TYPE_PERFORMANCE}, {@code GL_DEBUG_TYPE_MARKER}...
     * @param id the message's number, of its source's own choosing
     * @param severity {@code GL_DEBUG_SEVERITY_HIGH}, {@code _MEDIUM},
     *     {@code _LOW} or {@code _NOTIFICATION}
     * @param text the message; bytes that are not UTF-8 read as U+FFFD
     */
    void message(int source, int type, int id, int severity, String text);
}
