package tavoro.bench;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Field;
import java.nio.Buffer;
import java.nio.IntBuffer;

/**
 * Floors of a native that takes a direct IntBuffer and hands its memory to
 * an empty function through a pointer: the address and capacity from the
 * VM's direct-buffer functions; the buffer's fields read through JNI; Java
 * telling direct from heap and passing position and remaining, the native
 * reading the address; the address read in Java and passed as a long, as
 * LWJGL 2 does. Then the GL46 buffer form's own Java shape (the direct
 * check, the address at the position and the remaining count) with natives
 * that check more and more as the library's does.
 */
final class Gl46Floor {
    // Unsafe.getLong(Object, long), bound to the Unsafe and unbound beside
    // the Unsafe as a constant, and the offset of Buffer.address; reached
    // reflectively, as the library reaches them.
    private static final MethodHandle BOUND_GET_LONG, GET_LONG;
    private static final Object UNSAFE;
    private static final long ADDRESS;

    static {
        try {
            Class<?> k = Class.forName("sun.misc.Unsafe");
            Field f = k.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            UNSAFE = f.get(null);
            ADDRESS = (Long) k.getMethod("objectFieldOffset", Field.class)
                    .invoke(UNSAFE, Buffer.class.getDeclaredField("address"));
            MethodHandle get = MethodHandles.lookup().findVirtual(k, "getLong",
                    MethodType.methodType(long.class, Object.class, long.class));
            BOUND_GET_LONG = get.bindTo(UNSAFE);
            GET_LONG = get.asType(MethodType.methodType(long.class, Object.class, Object.class, long.class));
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
        addressOutput(pname, boundBase(data) + 4L * data.position(), data.remaining());
    }

    static long boundBase(Buffer b) {
        try {
            return (long) BOUND_GET_LONG.invokeExact((Object) b, ADDRESS);
        } catch (Throwable e) {
            throw new IllegalStateException(e);
        }
    }

    static long constantBase(Buffer b) {
        try {
            return (long) GET_LONG.invokeExact(UNSAFE, (Object) b, ADDRESS);
        } catch (Throwable e) {
            throw new IllegalStateException(e);
        }
    }

    // The GL46 buffer form's shape, one copy per native so that each call
    // site has a profile of its own.

    void shapeOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? boundBase(data) + 4L * data.position() : 0;
        nshapeOutput(pname, dataAddress, dataRemaining);
    }

    void shapeConstantOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? constantBase(data) + 4L * data.position() : 0;
        nshapeOutput(pname, dataAddress, dataRemaining);
    }

    void roomOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? boundBase(data) + 4L * data.position() : 0;
        nroomOutput(pname, dataAddress, dataRemaining);
    }

    void callsOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? boundBase(data) + 4L * data.position() : 0;
        ncallsOutput(pname, dataAddress, dataRemaining);
    }

    void sameFrameOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? boundBase(data) + 4L * data.position() : 0;
        nsameFrameOutput(pname, dataAddress, dataRemaining);
    }

    void splitOutput(int pname, IntBuffer data) {
        int dataRemaining = data == null ? -1 : data.isDirect() ? data.remaining() : -2;
        long dataAddress = dataRemaining >= 0 ? boundBase(data) + 4L * data.position() : 0;
        nsplitOutput(pname, dataAddress, dataRemaining);
    }

    // The count checked, the call.
    private native void nshapeOutput(int pname, long address, int remaining);

    // The library's checked buffer before: 1 KiB of room for an answer of
    // unknown size in the frame, taken and written back out of line.
    private native void nroomOutput(int pname, long address, int remaining);

    // The same calls out of line without the room.
    private native void ncallsOutput(int pname, long address, int remaining);

    // A long enough buffer to GL at once, the checked buffer further down
    // the same function.
    private native void nsameFrameOutput(int pname, long address, int remaining);

    // The same with the checked buffer in a function of its own (the library now).
    private native void nsplitOutput(int pname, long address, int remaining);
}
