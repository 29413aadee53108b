package tavoro;

import tavoro.test.TestLibrary;

/**
 * GL46 serves code written against GLFunc: every catalogue method of GL46
 * passes the conformance test of the build's own GL class.
 */
class GL46CatalogueConformanceTest extends GLConformanceTest {
    @Override
    Object newGL() {
        TestLibrary.load();
        return new GL46();
    }
}
