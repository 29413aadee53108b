package tavoro.context;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

import tavoro.test.TestLibrary;

/** A child JVM like this one running ContextChild, or another main class. */
public final class ChildProcess {
    public final int status;
    public final String out, err;

    private ChildProcess(int status, String out, String err) {
        this.status = status;
        this.out = out;
        this.err = err;
    }

    static ChildProcess run(String... args) throws Exception {
        return run(ContextChild.class, true, args);
    }

    /** Runs `main` with the library and classes of this JVM, with or without -Xcheck:jni. */
    public static ChildProcess run(Class<?> main, boolean checkJni, String... args) throws Exception {
        List<String> cmd = new ArrayList<>();
        cmd.add(System.getProperty("java.home") + File.separator + "bin" + File.separator + "java");
        if (checkJni)
            cmd.add("-Xcheck:jni");
        cmd.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        cmd.add("-Dtavoro.lib=" + TestLibrary.NAME);
        cmd.add("-Dsun.awt.noerasebackground=true");
        cmd.add("-cp");
        // The launcher may load tests through its own class loader: name where the classes are.
        cmd.add(where(main) + File.pathSeparator + where(tavoro.GLContext.class));
        cmd.add(main.getName());
        for (String a : args)
            cmd.add(a);
        Process p = new ProcessBuilder(cmd).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
        Thread a = pump(p.getInputStream(), out), b = pump(p.getErrorStream(), err);
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new AssertionError("child JVM did not end");
        }
        a.join();
        b.join();
        return new ChildProcess(p.exitValue(), out.toString(StandardCharsets.UTF_8),
                err.toString(StandardCharsets.UTF_8));
    }

    private static String where(Class<?> c) throws Exception {
        return new File(c.getProtectionDomain().getCodeSource().getLocation().toURI()).getPath();
    }

    private static Thread pump(InputStream in, ByteArrayOutputStream to) {
        Thread t = new Thread(() -> {
            try {
                in.transferTo(to);
            } catch (Exception e) {
                // the child ended
            }
        });
        t.start();
        return t;
    }
}
