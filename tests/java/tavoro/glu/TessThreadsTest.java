package tavoro.glu;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

import tavoro.context.ChildProcess;

/** Tessellation through Java callbacks on several threads, in a child JVM that a crash cannot take the tests with. */
class TessThreadsTest {
    static void check(ChildProcess p) {
        String all = p.out + p.err;
        assertEquals(0, p.status, all);
        assertEquals("ok\n", p.out, all);
        assertFalse(all.contains("WARNING"), all);
    }

    /** Each thread with its own context tessellates and draws from kept arrays. */
    @ParameterizedTest
    @ValueSource(booleans = {true, false})
    void twoThreadsTessellateAndDrawAtOnce(boolean checkJni) throws Exception {
        check(ChildProcess.run(TessThreads.class, checkJni, "parallel", "1000"));
    }

    /** Callbacks registered on one thread run on the thread that tessellates, with its own environment. */
    @ParameterizedTest
    @ValueSource(booleans = {true, false})
    void callbacksFollowTheContextToAnotherThread(boolean checkJni) throws Exception {
        check(ChildProcess.run(TessThreads.class, checkJni, "moved"));
    }
}
