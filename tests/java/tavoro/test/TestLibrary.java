package tavoro.test;

import tavoro.GLContext;

/**
 * The deliverable the Java tests run against, named by {@code -Dtavoro.lib}
 * (the diagnostic build when unset), and the classes of its GL and GLU
 * natives.
 */
public final class TestLibrary {
    /** The {@code System.loadLibrary} name of the deliverable under test. */
    public static final String NAME = System.getProperty("tavoro.lib", "TavoroZekTvoJNI13tst");

    private TestLibrary() {}

    /** Loads the deliverable into this VM; later calls do nothing. */
    public static void load() {
        System.loadLibrary(NAME);
    }

    /**
     * Loads the deliverable and fills its dispatch tables from the machine's
     * GL and GLU, whatever an earlier test left in them (the fake GL, a
     * library that failed to load).
     *
     * @throws IllegalStateException when the machine's GL cannot be loaded
     */
    public static void useMachineGL() {
        load();
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false))
            throw new IllegalStateException("the machine's GL cannot be loaded");
    }

    /** True when the plain build is under test. */
    public static boolean plain() {
        return NAME.endsWith("nf");
    }

    /** The class of the build's GL natives. */
    public static Class<?> glClass() {
        return forName(plain() ? "tavoro.GLFuncZekJNInf" : "tavoro.GLFuncZekJNI");
    }

    /** The class of the build's GLU natives. */
    public static Class<?> gluClass() {
        return forName(plain() ? "tavoro.GLUFuncZekJNInf" : "tavoro.GLUFuncZekJNI");
    }

    /** Loads the deliverable and returns a new instance of its GL class. */
    public static Object newGL() {
        return newInstance(glClass());
    }

    /** Loads the deliverable and returns a new instance of its GLU class. */
    public static Object newGLU() {
        return newInstance(gluClass());
    }

    private static Class<?> forName(String name) {
        try {
            return Class.forName(name);
        } catch (ClassNotFoundException e) {
            throw new IllegalStateException("tavoro.jar lacks " + name, e);
        }
    }

    private static Object newInstance(Class<?> c) {
        load();
        try {
            return c.getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("cannot make a " + c.getName(), e);
        }
    }
}
