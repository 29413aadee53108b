package tavoro.api;

import tavoro.GLContext;
import tavoro.Natives;

/** A JVM that loads a library with Natives.load and calls one of its natives. */
public final class NativesChild {
    private NativesChild() {
    }

    public static void main(String[] args) {
        try {
            Natives.load(args[0]);
            Natives.load(args[0]);
            System.out.println("loaded " + GLContext.tvoGetNativeLibVersionNative());
        } catch (UnsatisfiedLinkError e) {
            System.out.println("refused: " + e.getMessage());
            System.exit(3);
        }
    }
}
