package tavoro.bench;

import java.lang.reflect.Field;
import java.nio.Buffer;
import java.nio.IntBuffer;

/**
 * Floors of a native that takes a direct IntBuffer and hands its memory to
 * an empty function through a pointer, with no check but the length: the
 * address and capacity from the VM's direct-buffer functions; the buffer's
 * fields read through JNI; Java telling direct from heap and passing position
 * and remaining, the native reading the address; and the address read in
 * Java and passed as a long, as LWJGL 2 does.
 */
final class Gl46Floor {
    private static final sun.misc.Unsafe UNSAFE;
    private static final long ADDRESS;

    static {
        try {
            Field f = sun.misc.Unsafe.class.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            UNSAFE = (sun.misc.Unsafe) f.get(null);
            ADDRESS = UNSAFE.objectFieldOffset(Buffer.class.getDeclaredField("address"));
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    native void directOutput(int pname, IntBuffer data);

    native void fieldOutput(int pname, IntBuffer data);

    native void addressOutput(int pname, long address, int remaining);

    native void addressFieldOutput(int pname, IntBuffer data, int position, int remaining);

    void javaCheckedOutput(int pname, IntBuffer data) {
        if (!data.isDirect())
            throw new IllegalArgumentException("glGetIntegerv: data is not a direct buffer");
        addressFieldOutput(pname, data, data.position(), data.remaining());
    }

    void javaAddressOutput(int pname, IntBuffer data) {
        addressOutput(pname, UNSAFE.getLong(data, ADDRESS) + 4L * data.position(), data.remaining());
    }
}
