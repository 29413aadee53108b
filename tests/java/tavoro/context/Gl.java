package tavoro.context;

import java.lang.reflect.Method;

import tavoro.test.TestLibrary;

/** The GL natives of the loaded deliverable, its JAWT, and the scene the context tests draw. */
final class Gl {
    static final int GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_BACK = 0x0405, GL_COLOR_BUFFER_BIT = 0x4000,
            GL_TRIANGLES = 0x0004;
    private static Object gl;

    /** Loads the natives and points them at the machine's GL, as an earlier test may not have left them. */
    static synchronized void load() throws Exception {
        if (gl == null)
            gl = TestLibrary.newGL();
        TestLibrary.useMachineGL();
    }

    static Object call(String name, Object... args) throws Exception {
        for (Method m : gl.getClass().getMethods())
            if (m.getName().equals(name) && m.getParameterCount() == args.length) {
                Class<?>[] t = m.getParameterTypes();
                boolean primitiveOnly = true;
                for (Class<?> c : t)
                    primitiveOnly &= c.isPrimitive();
                if (primitiveOnly)
                    return m.invoke(gl, args);
            }
        throw new NoSuchMethodException(name);
    }

    /** Blue, with a red triangle over the lower-left half. */
    static void scene(int w, int h) throws Exception {
        call("glViewport", 0, 0, w, h);
        call("glClearColor", 0f, 0f, 1f, 1f);
        call("glClear", GL_COLOR_BUFFER_BIT);
        call("glColor3f", 1f, 0f, 0f);
        call("glBegin", GL_TRIANGLES);
        call("glVertex2f", -1f, -1f);
        call("glVertex2f", 1f, -1f);
        call("glVertex2f", -1f, 1f);
        call("glEnd");
    }

    /** Whether (x, y), counted from the bottom left, is inside the red triangle; null on the diagonal. */
    static Boolean red(int x, int y, int w, int h) {
        double s = (x + 0.5) / w + (y + 0.5) / h;
        return Math.abs(s - 1) < 0.05 ? null : s < 1;
    }

    private Gl() {
    }
}
