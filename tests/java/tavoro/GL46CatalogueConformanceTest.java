package tavoro;

import tavoro.test.TestLibrary;

/**
 * GL46 serves code written against GLFunc: every catalogue method of GL46
 * passes the conformance test of the build's own GL class.
 */
class GL46CatalogueConformanceTest extends GLConformanceTest {
    /** GL46 writes some of GLFunc's array methods in Java (small arrays go through its scratch memory). */
    @Override
    boolean calls(java.lang.reflect.Method m) {
        return java.lang.reflect.Modifier.isPublic(m.getModifiers()) && !m.isSynthetic();
    }

    @Override
    Object newGL() {
        TestLibrary.load();
        return new GL46();
    }
}
