package tavoro.gl;

import java.nio.MappedByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Arrays;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.test.TestLibrary;

/** Reads pixels into a file mapped read-only; prints what became of it. */
public final class ReadOnlyMappedChild {
    private ReadOnlyMappedChild() {}

    public static void main(String[] args) throws Exception {
        TestLibrary.useMachineGL();
        GLContext ctx = new GLContext(4, 4, new GLCapabilities());
        if (!ctx.open())
            System.exit(2);
        GL46 gl = new GL46();
        gl.glClearColor(1, 1, 1, 1);
        gl.glClear(GL46.GL_COLOR_BUFFER_BIT);
        Path file = Files.createTempFile("tavoro-readonly", ".bin");
        byte[] zeros = new byte[64];
        Files.write(file, zeros);
        try (FileChannel ch = FileChannel.open(file, StandardOpenOption.READ)) {
            MappedByteBuffer mapped = ch.map(FileChannel.MapMode.READ_ONLY, 0, 64);
            gl.glReadPixels(0, 0, 4, 4, GL46.GL_RGBA, GL46.GL_UNSIGNED_BYTE, mapped);
            System.out.println("not refused");
        } catch (ReadOnlyBufferException e) {
            System.out.println("refused: " + e.getMessage());
        }
        System.out.println(Arrays.equals(zeros, Files.readAllBytes(file)) ? "file unchanged" : "file written");
        Files.delete(file);
        ctx.free();
        ctx.destroy();
    }
}
