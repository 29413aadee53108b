package tavoro.bench;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * Whole-process start-ups: a JVM started for FirstPixel, timed from the
 * start of the process to the line with its pixel. Each run starts the bare
 * JVM, the library from java.library.path and the library from the natives
 * jar through a warm cache, in an order that turns from run to run; a few
 * runs more extract into an empty cache each.
 */
final class Startup {
    static final String[] KINDS = {"startup.bare", "startup.path", "startup.jar"};

    private Startup() {
    }

    static void run(Path build, Path raw, int runs) throws IOException, InterruptedException {
        Path bench = build.resolve("bench");
        Path jar = build.resolve("tavoro-natives-linux-x86_64.jar");
        if (!Files.isRegularFile(jar)) {
            Harness.writeNote(raw, "tavoro", "no natives jar: no start-up figures");
            return;
        }
        Path emptyPath = bench.resolve("startup-empty-path");
        Files.createDirectories(emptyPath);
        Path warm = bench.resolve("startup-cache");
        String cp = build.resolve("tavoro.jar") + File.pathSeparator + bench.resolve("classes");
        String jarCp = cp + File.pathSeparator + jar;
        List<List<String>> commands = List.of(
                List.of("-cp", cp, FirstPixel.class.getName(), "bare"),
                List.of("-Djava.library.path=" + build.resolve("lib"), "-cp", cp, FirstPixel.class.getName()),
                List.of("-Djava.library.path=" + emptyPath, "-Dtavoro.natives.cache=" + warm, "-cp", jarCp,
                        FirstPixel.class.getName()));
        // Untimed: the first start writes the warm cache (and warms the page cache for all three).
        for (List<String> c : commands)
            start(c);
        List<List<Double>> samples = new ArrayList<>();
        for (int k = 0; k < KINDS.length; k++)
            samples.add(new ArrayList<>());
        for (int r = 0; r < runs; r++)
            for (int i = 0; i < KINDS.length; i++) {
                int k = (i + r) % KINDS.length;
                samples.get(k).add((double) start(commands.get(k)));
            }
        List<Double> cold = new ArrayList<>();
        for (int r = 0; r < Math.max(1, runs / 3); r++) {
            Path fresh = Files.createTempDirectory(bench, "startup-cold-");
            try {
                cold.add((double) start(List.of("-Djava.library.path=" + emptyPath,
                        "-Dtavoro.natives.cache=" + fresh.resolve("cache"), "-cp", jarCp,
                        FirstPixel.class.getName())));
            } finally {
                deleteTree(fresh);
            }
        }
        for (int k = 0; k < KINDS.length; k++)
            Harness.writeSingle(raw, "tavoro", KINDS[k], samples.get(k).stream().mapToDouble(d -> d).toArray());
        Harness.writeSingle(raw, "tavoro", "startup.jar.cold", cold.stream().mapToDouble(d -> d).toArray());
    }

    /** Nanoseconds from starting the JVM to its pixel line; the JVM must then end well. */
    static long start(List<String> args) throws IOException, InterruptedException {
        List<String> cmd = new ArrayList<>();
        cmd.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        cmd.addAll(args);
        ProcessBuilder pb = new ProcessBuilder(cmd).redirectErrorStream(true);
        pb.environment().remove("DISPLAY");
        long t0 = System.nanoTime();
        Process p = pb.start();
        long t = -1;
        StringBuilder out = new StringBuilder();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(p.getInputStream(),
                StandardCharsets.UTF_8))) {
            for (String line; (line = in.readLine()) != null;) {
                if (t < 0 && line.startsWith("pixel ")) {
                    t = System.nanoTime() - t0;
                    if (!line.equals("pixel bare") && !line.equals("pixel 336699ff"))
                        throw new IllegalStateException("start-up read " + line + " from " + cmd);
                }
                out.append(line).append('\n');
            }
        }
        if (!p.waitFor(2, TimeUnit.MINUTES)) {
            p.destroyForcibly().waitFor();
            throw new IllegalStateException("start-up did not end: " + cmd);
        }
        if (p.exitValue() != 0 || t < 0)
            throw new IllegalStateException("start-up failed (" + p.exitValue() + "): " + cmd + "\n" + out);
        return t;
    }

    static void deleteTree(Path p) throws IOException {
        try (Stream<Path> s = Files.walk(p)) {
            for (Path q : (Iterable<Path>) s.sorted(Comparator.reverseOrder())::iterator)
                Files.delete(q);
        }
    }
}
