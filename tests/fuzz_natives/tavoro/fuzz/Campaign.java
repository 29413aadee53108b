package tavoro.fuzz;

import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A campaign: child JVMs ({@link Child}) of both builds, with and without
 * -Xcheck:jni, each with a seed of its own; their outcomes sorted into classes
 * (crash, JNI warning, guard written, hang, unexpected exception), the first
 * run of each class cut down to the fewest calls that repeat it. Writes
 * {@code summary.txt} into the output folder and exits with status 1 when a
 * class was found.
 *
 * <p>Options: {@code --build-dir DIR --registry gl.xml --out DIR [--seconds S |
 * --jvms N] [--calls N] [--jobs N] [--seed N] [--leave-out FILE]
 * [--hang-seconds S] [--minimise-runs N]}.
 */
public final class Campaign {
    private static final String[] BUILDS = {"tst", "nf"};

    private final Map<String, String> opt;
    private final File out;
    private final AtomicLong calls = new AtomicLong();
    private final AtomicLong jvms = new AtomicLong();
    /** Each class with its runs, in the order found. */
    private final Map<String, List<Run>> classes = new LinkedHashMap<>();

    /** What one child did. */
    static final class Run {
        final File log;
        final String build;
        final boolean checked;
        String kind;  // null: nothing found
        String key;
        List<String> callLines = new ArrayList<>();

        Run(File log, String build, boolean checked) {
            this.log = log;
            this.build = build;
            this.checked = checked;
        }
    }

    private Campaign(Map<String, String> opt) {
        this.opt = opt;
        this.out = new File(opt.get("out"));
    }

    /**
     * Runs a campaign.
     *
     * @param argv the options above
     * @throws Exception when a child cannot be started
     */
    public static void main(String[] argv) throws Exception {
        Map<String, String> opt = new HashMap<>();
        for (int i = 0; i + 1 < argv.length; i += 2)
            opt.put(argv[i].substring(2), argv[i + 1]);
        System.exit(new Campaign(opt).run());
    }

    private int run() throws Exception {
        out.mkdirs();
        int jobs = Integer.parseInt(opt.getOrDefault("jobs", "" + Math.max(1, Runtime.getRuntime().availableProcessors())));
        long seed = Long.parseLong(opt.getOrDefault("seed", "1"));
        long deadline = opt.containsKey("seconds")
            ? System.nanoTime() + TimeUnit.SECONDS.toNanos(Long.parseLong(opt.get("seconds"))) : Long.MAX_VALUE;
        long count = opt.containsKey("seconds") ? Long.MAX_VALUE : Long.parseLong(opt.getOrDefault("jvms", "8"));
        ExecutorService pool = Executors.newFixedThreadPool(jobs);
        AtomicLong next = new AtomicLong();
        for (int j = 0; j < jobs; j++)
            pool.execute(() -> {
                for (long i; (i = next.getAndIncrement()) < count && System.nanoTime() < deadline;) {
                    String build = BUILDS[(int) (i % 2)];
                    boolean checked = (i / 2) % 2 == 0;
                    try {
                        Run r = child(build, checked, new String[] {"--seed", "" + (seed * 1_000_003L + i), "--calls",
                            opt.getOrDefault("calls", "20000")}, new File(out, "jvm-" + i + ".log"));
                        record(r);
                    } catch (Exception e) {
                        throw new IllegalStateException(e);
                    }
                }
            });
        pool.shutdown();
        pool.awaitTermination(365, TimeUnit.DAYS);

        Map<String, String> minimised = new LinkedHashMap<>();
        for (Map.Entry<String, List<Run>> c : classes.entrySet())
            if (!c.getValue().get(0).kind.equals("hang") || opt.containsKey("minimise-hangs"))
                minimised.put(c.getKey(), minimise(c.getValue().get(0)));
        try (PrintStream s = new PrintStream(new File(out, "summary.txt"), StandardCharsets.UTF_8)) {
            summary(s, minimised);
        }
        summary(System.out, minimised);
        return classes.isEmpty() ? 0 : 1;
    }

    private synchronized void record(Run r) throws IOException {
        jvms.incrementAndGet();
        if (r.kind != null) {
            classes.computeIfAbsent(r.kind + " " + r.key, k -> new ArrayList<>()).add(r);
            return;
        }
        if (!opt.containsKey("keep-logs"))
            Files.deleteIfExists(r.log.toPath());
    }

    private void summary(PrintStream s, Map<String, String> minimised) {
        s.printf("fuzz-natives: %d calls in %d JVMs, %d classes found%n", calls.get(), jvms.get(), classes.size());
        for (Map.Entry<String, List<Run>> c : classes.entrySet()) {
            Run first = c.getValue().get(0);
            s.printf("  %s: %d JVMs, first %s (%s%s)%n", c.getKey(), c.getValue().size(), first.log.getName(),
                first.build, first.checked ? ", -Xcheck:jni" : "");
            s.printf("    repeats with: %s%n", minimised.getOrDefault(c.getKey(), "(not cut down)"));
        }
    }

    /** Starts a child and waits for it, killing it when its log stops growing. */
    private Run child(String build, boolean checked, String[] extra, File log) throws Exception {
        String buildDir = opt.get("build-dir");
        List<String> cmd = new ArrayList<>(List.of(System.getProperty("java.home") + "/bin/java", "-Xmx256m",
            "-XX:+UseSerialGC", "-XX:-CreateCoredumpOnCrash", "-XX:ErrorFile=" + log.getPath() + ".hs_err",
            "-Djava.library.path=" + buildDir + "/lib", "-cp", System.getProperty("java.class.path")));
        if (checked)
            cmd.add(1, "-Xcheck:jni");
        cmd.addAll(List.of(Child.class.getName(), "--build", build, "--registry", opt.get("registry")));
        if (opt.containsKey("leave-out"))
            cmd.addAll(List.of("--leave-out", opt.get("leave-out")));
        cmd.addAll(List.of(extra));
        Files.deleteIfExists(new File(log.getPath() + ".hs_err").toPath());
        Process p = new ProcessBuilder(cmd).redirectErrorStream(true).redirectOutput(log).start();
        long hang = TimeUnit.SECONDS.toNanos(Long.parseLong(opt.getOrDefault("hang-seconds", "60")));
        long size = -1, since = System.nanoTime();
        boolean hung = false;
        while (!p.waitFor(200, TimeUnit.MILLISECONDS)) {
            long s = log.length();
            if (s != size) {
                size = s;
                since = System.nanoTime();
            } else if (System.nanoTime() - since > hang) {
                hung = true;
                p.destroyForcibly().waitFor();
                break;
            }
        }
        return classify(new Run(log, build, checked), hung ? -1 : p.exitValue());
    }

    private static final Pattern FRAME = Pattern.compile("# Problematic frame:\\s*\\n#\\s*(\\S+)\\s+\\[([^+\\]]+)\\+?[^\\]]*\\][ \\t]*([^\\s#]+)?");

    private Run classify(Run r, int status) throws IOException {
        List<String> lines = Files.readAllLines(r.log.toPath(), StandardCharsets.ISO_8859_1);
        String last = "(before the first call)", warning = null, unexpected = null, sentinel = null, glibc = null;
        boolean done = false;
        long made = 0;
        for (String l : lines) {
            if (l.startsWith("CALL\t")) {
                String[] f = l.split("\t");
                if (warning == null && unexpected == null)
                    r.callLines.add(l);
                last = f[2] + "." + f[3] + "(" + f[4] + ")";
                made++;
            } else if (l.startsWith("DONE\t"))
                done = true;
            else if (warning == null && (l.startsWith("WARNING in native method") || l.startsWith("FATAL ERROR in native method")))
                warning = last + " " + l.replaceAll("0x[0-9a-f]+", "0x.");
            else if (unexpected == null && l.startsWith("UNEXPECTED\t"))
                unexpected = last + " " + l.split("\t")[2];
            else if (l.startsWith("SENTINEL\t"))
                sentinel = last + " " + l.split("\t")[2].replaceAll("[0-9]+", "N");
            else if (glibc == null && (l.contains("malloc") || l.contains("free()") || l.contains("double free")
                || l.contains("corrupted")))
                glibc = l.strip();
        }
        calls.addAndGet(made);
        if (status == -1) {
            r.kind = "hang";
            r.key = last;
        } else if (status == 3 && sentinel != null) {
            r.kind = "sentinel";
            r.key = sentinel;
        } else if (status != 0 || !done) {
            r.kind = glibc != null ? "heap" : warning != null ? "jni-fatal" : "crash";
            String f = frame(r);
            r.key = last + (glibc != null ? " " + glibc : warning != null ? " " + warning : "")
                + (f.isEmpty() ? " status " + status : f);
        } else if (warning != null) {
            r.kind = "jni-warning";
            r.key = warning;
        } else if (unexpected != null) {
            r.kind = "exception";
            r.key = unexpected;
        }
        return r;
    }

    private static String frame(Run r) throws IOException {
        File hs = new File(r.log.getPath() + ".hs_err");
        if (!hs.exists())
            return "";
        Matcher m = FRAME.matcher(Files.readString(hs.toPath(), StandardCharsets.ISO_8859_1));
        return m.find() ? " in " + new File(m.group(2)).getName() + " " + (m.group(3) == null ? "" : m.group(3)) : "";
    }

    /**
     * The fewest calls found that end in the same class: the last call alone,
     * else chunks of the calls before it left out while the class repeats.
     */
    private String minimise(Run first) throws Exception {
        if (first.callLines.isEmpty())
            return "(no call)";
        int budget = Integer.parseInt(opt.getOrDefault("minimise-runs", "40"));
        List<String> calls = first.callLines;
        String lastCall = calls.get(calls.size() - 1);
        List<String> best = List.of(lastCall);
        int[] attempt = {0};
        if (!repeats(first, best, attempt)) {
            best = new ArrayList<>(calls);
            if (!repeats(first, best, attempt))
                return "(does not repeat on replay: " + calls.size() + " calls)";
            int chunk = Math.max(1, (best.size() - 1) / 2);
            while (chunk >= 1 && attempt[0] < budget) {
                boolean cut = false;
                for (int at = 0; at + 1 < best.size() && attempt[0] < budget; ) {
                    List<String> trial = new ArrayList<>(best.subList(0, at));
                    trial.addAll(best.subList(Math.min(at + chunk, best.size() - 1), best.size()));
                    if (repeats(first, trial, attempt)) {
                        best = trial;
                        cut = true;
                    } else
                        at += chunk;
                }
                if (!cut)
                    chunk /= 2;
            }
        }
        File f = new File(first.log.getPath() + ".min");
        Files.write(f.toPath(), best, StandardCharsets.UTF_8);
        StringBuilder b = new StringBuilder(best.size() + " call(s) in " + f.getName() + " (" + first.build
            + (first.checked ? ", -Xcheck:jni" : "") + "):");
        for (String l : best.subList(Math.max(0, best.size() - 3), best.size())) {
            String[] p = l.split("\t");
            b.append(" ").append(p[2]).append('.').append(p[3]).append('(').append(p.length > 5 ? p[5] : "").append(')');
        }
        return b.toString();
    }

    private boolean repeats(Run first, List<String> trial, int[] attempt) throws Exception {
        attempt[0]++;
        File replay = new File(first.log.getPath() + ".try");
        Files.write(replay.toPath(), trial, StandardCharsets.UTF_8);
        Run r = child(first.build, first.checked, new String[] {"--replay", replay.getPath()},
            new File(first.log.getPath() + ".try.log"));
        return first.kind.equals(r.kind) && sameCall(first.key, r.key);
    }

    /** Keys match on kind-independent parts: the method and what was seen, not addresses. */
    private static boolean sameCall(String a, String b) {
        return b != null && a.split(" ")[0].equals(b.split(" ")[0]);
    }
}
