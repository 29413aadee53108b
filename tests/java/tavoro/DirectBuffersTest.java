package tavoro;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import tavoro.test.TestLibrary;

/**
 * The base address the GL46 buffer forms read of a direct buffer, against
 * what JNI reports of the same buffers. Run with jdk.unsupported left out of
 * the VM, the same checks hold through the native fallback
 * (-Dtavoro.expectFieldRead=false).
 */
class DirectBuffersTest {
    @BeforeAll
    static void load() {
        TestLibrary.load();
    }

    @Test
    void theAddressIsReadWhereTheVmWants() {
        assertEquals(Boolean.parseBoolean(System.getProperty("tavoro.expectFieldRead", "true")),
            DirectBuffers.fieldRead());
    }

    @Test
    void baseAddressesMatchJniForEveryBufferKind() {
        ByteBuffer bytes = ByteBuffer.allocateDirect(256).order(ByteOrder.nativeOrder());
        // Each view starts 8 bytes in, at a position of its own: its base is
        // its element 0, wherever the position is.
        bytes.position(8);
        ByteBuffer at = bytes.slice().order(ByteOrder.nativeOrder());
        Buffer[] views = {at.duplicate(), at.asShortBuffer(), at.asCharBuffer(), at.asIntBuffer(),
            at.asFloatBuffer(), at.asLongBuffer(), at.asDoubleBuffer(), at.asReadOnlyBuffer()};
        int[] widths = {1, 2, 2, 4, 4, 8, 8, 1};
        long base = DirectBuffers.address0(bytes);
        for (int i = 0; i < views.length; i++) {
            Buffer b = views[i];
            b.position(3).limit(b.capacity() - 1);
            String what = b.getClass().getSimpleName();
            assertEquals(base + 8, DirectBuffers.address0(b), what);
            assertEquals(base + 8, DirectBuffers.base(b), what);
            assertEquals(widths[i], DirectBuffers.width(b), what);
        }
    }
}
