package tavoro.bench;

import java.nio.IntBuffer;

/**
 * The floor of a GL46 native with a direct buffer: an instance native that
 * takes the buffer's address and capacity from the VM and calls glGetIntegerv
 * through a pointer, with no check.
 */
final class Gl46Floor {
    native void directOutput(int pname, IntBuffer data);
}
