package tavoro.bench;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * Runs the library's benchmark JVM and the peers' JVMs in turn, several
 * passes, merges their samples and writes the markdown table.
 *
 * Usage: Main --build DIR [--out FILE] [--passes N] [--quick] [--no-peers] [--readback-order int,byte,short]
 */
public final class Main {
    static final String JOGL_CP = "/usr/share/java/jogl2.jar:/usr/share/java/gluegen2-rt.jar";
    static final String LWJGL_CP = "/usr/share/java/lwjgl.jar:/usr/share/java/lwjgl_util.jar";
    static final String PEER_NATIVES = "/usr/lib/jni";

    public static void main(String[] args) throws Exception {
        Path build = null, out = null;
        int passes = 3;
        boolean quick = false, peers = true;
        String readbackOrder = "int,byte,short";
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--build": build = Path.of(args[++i]).toAbsolutePath(); break;
                case "--out": out = Path.of(args[++i]).toAbsolutePath(); break;
                case "--passes": passes = Integer.parseInt(args[++i]); break;
                case "--quick": quick = true; break;
                case "--no-peers": peers = false; break;
                case "--readback-order": readbackOrder = args[++i]; break;
                default: throw new IllegalArgumentException("unknown argument " + args[i]);
            }
        }
        if (build == null)
            throw new IllegalArgumentException("--build DIR is required");
        if (out == null)
            out = build.resolve("bench.md");
        if (quick)
            passes = 1;
        Path raw = out.resolveSibling(out.getFileName().toString().replaceFirst("\\.md$", "") + "-raw.tsv");
        Files.deleteIfExists(raw);

        Path benchDir = build.resolve("bench");
        String benchClasses = benchDir.resolve("classes").toString();
        String peerClasses = benchDir.resolve("peer-classes").toString();
        String lib = build.resolve("lib").resolve("libTavoroZekTvoJNI13tst.so").toString();
        String display = System.getenv("DISPLAY");
        List<String> common = new ArrayList<>(List.of("-Xms256m", "-Dbench.quick=" + quick));

        for (int pass = 0; pass < passes; pass++) {
            List<String> tavoro = new ArrayList<>(common);
            tavoro.addAll(List.of("-Djava.library.path=" + build.resolve("lib") + File.pathSeparator
                            + benchDir.resolve("lib"),
                    "-Dtavoro.libfile=" + lib, "-Dbench.readbackOrder=" + readbackOrder,
                    "-Dbench.font=" + build.resolve("fonts").resolve("sans.glf"),
                    "-cp", build.resolve("tavoro.jar") + File.pathSeparator + benchClasses,
                    "tavoro.bench.TavoroBench", raw.toString()));
            runJvm("tavoro", tavoro, Map.of(), true, raw);
            // Mapped views as GL's own memory: the property is read once per process.
            List<String> rawMaps = new ArrayList<>(tavoro.subList(0, tavoro.size() - 2));
            rawMaps.addAll(List.of("-Dtavoro.rawMappedBuffers=true", "tavoro.bench.MapBench", raw.toString()));
            runJvm("tavoro", rawMaps, Map.of(), true, raw);
            // GL46 through java.lang.foreign, where the build has a Java 22 or later.
            Path java22 = benchDir.resolve("java22");
            if (Files.exists(java22)) {
                List<String> ffm = new ArrayList<>(common);
                ffm.addAll(List.of("--enable-native-access=ALL-UNNAMED", "-Djava.library.path=" + build.resolve("lib")
                                + File.pathSeparator + benchDir.resolve("lib"),
                        "-cp", build.resolve("tavoro.jar") + File.pathSeparator + benchClasses + File.pathSeparator
                                + benchDir.resolve("ffm-classes"),
                        "tavoro.bench.FfmBench", raw.toString()));
                runJvm("tavoro", Files.readString(java22).strip(), ffm, Map.of(), true, raw);
            } else if (pass == 0) {
                Harness.writeNote(raw, "tavoro", "GL46 through java.lang.foreign: not measured, the build found no "
                        + "JDK 22 or later");
            }
            System.out.println("bench: start-ups");
            Startup.run(build, raw, quick ? 1 : 5);
            if (!peers)
                continue;
            boolean havePeerClasses = Files.isDirectory(Path.of(peerClasses));
            if (!havePeerClasses) {
                if (pass == 0)
                    for (String p : new String[] {"jogl", "lwjgl"})
                        Harness.writeNote(raw, p, "not built: its Debian packages were missing at configure time");
                continue;
            }
            if (display == null || display.isEmpty()) {
                if (pass == 0)
                    for (String p : new String[] {"jogl", "lwjgl"})
                        Harness.writeNote(raw, p, "not measurable headless: needs an X server (run under Xvfb)");
                continue;
            }
            List<String> jogl = new ArrayList<>(common);
            jogl.addAll(List.of("-Djava.library.path=" + PEER_NATIVES + File.pathSeparator + benchDir.resolve("lib"), "-Djava.awt.headless=true",
                    "-cp", JOGL_CP + File.pathSeparator + benchClasses + File.pathSeparator + peerClasses,
                    "tavoro.bench.peers.JoglBench", raw.toString()));
            runJvm("jogl", jogl, Map.of("MESA_GL_VERSION_OVERRIDE", "3.0"), false, raw);
            List<String> lwjgl = new ArrayList<>(common);
            lwjgl.addAll(List.of("-Djava.library.path=" + PEER_NATIVES + File.pathSeparator + benchDir.resolve("lib"),
                    "-cp", LWJGL_CP + File.pathSeparator + benchClasses + File.pathSeparator + peerClasses,
                    "tavoro.bench.peers.LwjglBench", raw.toString()));
            runJvm("lwjgl", lwjgl, Map.of(), false, raw);
        }
        Report report = Report.read(raw);
        Files.writeString(out, report.markdown(passes, quick) + Shipped.markdown(build));
        System.out.println("bench: wrote " + out);
    }

    /** One JVM of one peer; a failure of a peer is noted, of the library itself fatal. */
    static void runJvm(String peer, List<String> args, Map<String, String> env, boolean headless, Path raw)
            throws IOException, InterruptedException {
        runJvm(peer, Path.of(System.getProperty("java.home"), "bin", "java").toString(), args, env, headless, raw);
    }

    /** The same with the given java. */
    static void runJvm(String peer, String java, List<String> args, Map<String, String> env, boolean headless,
            Path raw) throws IOException, InterruptedException {
        List<String> cmd = new ArrayList<>();
        cmd.add(java);
        cmd.addAll(args);
        ProcessBuilder pb = new ProcessBuilder(cmd);
        pb.environment().putAll(env);
        if (headless)
            pb.environment().remove("DISPLAY");
        Path log = Files.createTempFile("bench-" + peer, ".log");
        pb.redirectErrorStream(true).redirectOutput(log.toFile());
        System.out.println("bench: running " + peer);
        Process p = pb.start();
        boolean done = p.waitFor(30, TimeUnit.MINUTES);
        if (!done)
            p.destroyForcibly().waitFor();
        String text = Files.readString(log);
        Files.delete(log);
        if (done && p.exitValue() == 0)
            return;
        String tail = lastLines(text, 6);
        if (headless)
            throw new IllegalStateException(peer + " benchmark failed:\n" + text);
        System.out.println("bench: " + peer + " failed:\n" + tail);
        Harness.writeNote(raw, peer, "run failed: " + lastLines(text, 2).replace('\n', ' '));
    }

    static String lastLines(String text, int n) {
        String[] lines = text.strip().split("\n");
        StringBuilder sb = new StringBuilder();
        for (int i = Math.max(0, lines.length - n); i < lines.length; i++)
            sb.append(lines[i]).append('\n');
        return sb.toString().strip();
    }

    /** Merged samples per peer and key, and the notes. */
    static final class Report {
        final Map<String, List<Double>> samples = new LinkedHashMap<>();
        final Map<String, List<String>> notes = new LinkedHashMap<>();

        static Report read(Path raw) throws IOException {
            Report r = new Report();
            for (String line : Files.readAllLines(raw)) {
                String[] f = line.split("\t");
                if (f.length < 3)
                    continue;
                if (f[1].equals("#note")) {
                    List<String> l = r.notes.computeIfAbsent(f[0], k -> new ArrayList<>());
                    if (!l.contains(f[2]))
                        l.add(f[2]);
                    continue;
                }
                List<Double> s = r.samples.computeIfAbsent(f[0] + "/" + f[1], k -> new ArrayList<>());
                for (int i = 2; i < f.length; i++)
                    s.add(Double.parseDouble(f[i]));
            }
            return r;
        }

        /** Median nanoseconds per unit, NaN when not measured. */
        double median(String peer, String key) {
            return stat(peer, key, 0.5);
        }

        double stat(String peer, String key, double q) {
            List<Double> s = samples.get(peer + "/" + key);
            return s == null ? Double.NaN : Harness.quantile(Harness.sorted(s), q);
        }

        String markdown(int passes, boolean quick) {
            StringBuilder sb = new StringBuilder();
            sb.append("# Benchmarks\n\n");
            sb.append(String.format(Locale.ROOT, "Written by `./run bench`: %d pass%s of every JVM%s; within each JVM "
                    + "the figures run interleaved, round after round, after a warm-up. Medians over all rounds of "
                    + "all passes; *best* is the low end (fastest round), *spread* half the interquartile range.\n\n",
                    passes, passes == 1 ? "" : "es", quick ? " (quick smoke run: tiny batches, figures meaningless)"
                            : ""));
            sb.append("Ratios are tavoro ÷ the other figure in the figure's own unit: for ns and ms lower is "
                    + "better, for MB/s, Mvert/s and strings/s higher is better. *floor + driver* is the pointer "
                    + "floor plus what the same call costs in C beyond an empty indirect call.\n\n");
            sb.append("| figure | tavoro | best | spread | floor | ×floor | floor + driver | ×(floor+driver) "
                    + "| C (libGL) | ×C | JOGL 2.3.2 | ×JOGL | LWJGL 2.9.3 | ×LWJGL | target |\n");
            sb.append("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
            for (Row row : Row.ROWS)
                row.append(this, sb);
            for (Row row : ArrayBench.ROWS)
                row.append(this, sb);
            sb.append("\nFloors, measured in the tavoro JVM:\n\n| floor | median | best | spread |\n|---|---|---|---|\n");
            for (String[] f : new String[][] {{"empty3f", "empty JNI native, 3 floats"},
                    {"pointer3f", "JNI native calling an empty C function through an exported pointer, 3 floats"},
                    {"empty4f", "empty JNI native, 4 floats"},
                    {"pointer4f", "the same through a pointer, 4 floats"},
                    {"pinnedOutput", "critical pin of int[4], empty call through a pointer, release mode 0"},
                    {"pinnedInput", "critical pin of float[4], empty call through a pointer, release JNI_ABORT"},
                    {"c.indirect3f", "an empty function called through a pointer, in C"},
                    {"directOutput", "direct IntBuffer: GetDirectBufferAddress and GetDirectBufferCapacity, empty call"},
                    {"fieldOutput", "direct IntBuffer: IsInstanceOf and its address, position and limit fields through JNI"},
                    {"javaCheckedOutput", "direct IntBuffer: isDirect, position and remaining in Java, the address through JNI"},
                    {"javaAddressOutput", "direct IntBuffer: the address read in Java (Unsafe) and passed as a long"},
                    {"shapeOutput", "GL46 buffer form's Java (direct check, address through a bound handle), native: count, call"},
                    {"shapeConstantOutput", "the same, the address through Unsafe as a constant instead of a bound handle"},
                    {"roomOutput", "GL46 form, native: checked buffer with 1 KiB room, take and write out of line"},
                    {"callsOutput", "GL46 form, native: the same out-of-line calls, no room"},
                    {"sameFrameOutput", "GL46 form, native: long enough to GL at once, the checked buffer in the same frame"},
                    {"splitOutput", "GL46 form, native: long enough to GL at once, the checked buffer in its own function"},
                    {"upcall", "upcall from C into a Java method that counts its calls, with a fresh double[3]"},
                    {"upcall.empty", "the same into an empty Java method (never compiled: a cheaper path no real callback takes)"}}) {
                double m = median("tavoro", f[0]);
                sb.append("| ").append(f[1]).append(" | ").append(Unit.NS.format(m, 0)).append(" | ")
                        .append(Unit.NS.format(stat("tavoro", f[0], 0), 0)).append(" | ")
                        .append(spread("tavoro", f[0])).append(" |\n");
            }
            threads(sb);
            sb.append("\nEach peer's readback beside glReadPixels from C on its own surface (into malloc'd memory):\n\n"
                    + "| binding | surface | its glReadPixels into byte[] | C on that surface | ×C |\n|---|---|---|---|---|\n");
            for (String[] p : new String[][] {{"tavoro", "GLContext offscreen", "readPixels.byte", "c.readPixels"},
                    {"tavoro", "framebuffer object", "readPixels.byte.fbo", "c.readPixels.fbo"},
                    {"jogl", "JOGL's offscreen FBO", "readPixels.byte", "c.readPixels"},
                    {"lwjgl", "window back buffer (direct buffer + copy)", "readPixels.byte", "c.readPixels"}}) {
                double m = median(p[0], p[2]), c = median(p[0], p[3]);
                if (Double.isNaN(m) || Double.isNaN(c))
                    continue;
                sb.append("| ").append(p[0]).append(" | ").append(p[1]).append(" | ")
                        .append(Unit.MBPS.format(m, Row.FRAME)).append(" | ").append(Unit.MBPS.format(c, Row.FRAME))
                        .append(" | ").append(String.format(Locale.ROOT, "%.2f×", c / m)).append(" |\n");
            }
            sb.append("\nNotes:\n\n");
            for (Map.Entry<String, List<String>> e : notes.entrySet())
                for (String n : e.getValue())
                    sb.append("- ").append(e.getKey()).append(": ").append(n).append('\n');
            return sb.toString();
        }

        static final String[][] THREAD_FIGURES = {
            {"bindVertexArray", "glBindVertexArray, two VAOs in turn"},
            {"uniform4f", "glUniform4f"},
            {"attribPointer", "glVertexAttribPointer to an offset (binding checked)"},
            {"drawCheck", "glDrawArrays of 3 points from a kept float[] (checked), rasterizer discard"},
            {"stateGroup", "bind VAO + glUniform4f + glUniformMatrix4fv from a direct buffer (per group)"},
        };

        /**
         * Per call per thread at 1, 4 and 8 threads, each on its own context,
         * with C on the same contexts: 8 threads must stay within 1.3× of one
         * wherever C does.
         */
        void threads(StringBuilder sb) {
            if (Double.isNaN(median("tavoro", "threads.uniform4f.1")))
                return;
            sb.append("\nPer call per thread, each thread on an offscreen context of its own, started together "
                    + "(a sample is the threads' mean CPU time per call); C runs the same loop on the same "
                    + "contexts:\n\n"
                    + "| figure | 1 thread | 4 threads | 8 threads | 8 ÷ 1 | C 1 | C 4 | C 8 | C 8 ÷ 1 | ×C at 8 "
                    + "| target |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
            for (String[] f : THREAD_FIGURES) {
                String k = "threads." + f[0] + ".", c = "c.threads." + f[0] + ".";
                double t1 = median("tavoro", k + 1), t8 = median("tavoro", k + 8);
                double c1 = median("tavoro", c + 1), c8 = median("tavoro", c + 8);
                double best = stat("tavoro", k + 8, 0) / stat("tavoro", k + 1, 0);
                String target;
                if (Double.isNaN(t1) || Double.isNaN(t8) || Double.isNaN(c1) || Double.isNaN(c8))
                    target = "—";
                else if (c8 / c1 > 1.3)
                    target = String.format(Locale.ROOT, "none: C itself grows %.2f× (best vs best %.2f×)", c8 / c1,
                            stat("tavoro", c + 8, 0) / stat("tavoro", c + 1, 0));
                else
                    target = Row.judge("8 threads ≤1.3× 1 thread", t8 / t1, best, 1.3, false);
                sb.append("| ").append(f[1]);
                for (String key : new String[] {k + 1, k + 4, k + 8})
                    sb.append(" | ").append(Unit.NS.format(median("tavoro", key), 0));
                sb.append(" | ").append(ratio(t8, t1));
                for (String key : new String[] {c + 1, c + 4, c + 8})
                    sb.append(" | ").append(Unit.NS.format(median("tavoro", key), 0));
                sb.append(" | ").append(ratio(c8, c1)).append(" | ").append(ratio(t8, c8)).append(" | ")
                        .append(target).append(" |\n");
            }
        }

        static String ratio(double a, double b) {
            return Double.isNaN(a) || Double.isNaN(b) ? "—" : String.format(Locale.ROOT, "%.2f×", a / b);
        }

        String spread(String peer, String key) {
            double m = median(peer, key);
            if (Double.isNaN(m))
                return "—";
            double iqr = stat(peer, key, 0.75) - stat(peer, key, 0.25);
            return String.format(Locale.ROOT, "±%.1f%%", 50 * iqr / m);
        }
    }

    enum Unit {
        NS("ns"), MS("ms"), MBPS("MB/s"), MVPS("Mvert/s"), PERSEC("strings/s");

        final String label;

        Unit(String label) {
            this.label = label;
        }

        boolean isRate() {
            return this == MBPS || this == MVPS || this == PERSEC;
        }

        /** The figure in this unit from nanoseconds per unit; `bytes` per unit for MB/s. */
        double value(double ns, double bytes) {
            switch (this) {
                case NS: return ns;
                case MS: return ns / 1e6;
                case MBPS: return bytes / ns * 1e3;
                case MVPS: return 1e3 / ns;
                default: return 1e9 / ns;
            }
        }

        String format(double ns, double bytes) {
            if (Double.isNaN(ns))
                return "—";
            double v = value(ns, bytes);
            String num = v >= 100 ? String.format(Locale.ROOT, "%.0f", v)
                    : v >= 10 ? String.format(Locale.ROOT, "%.1f", v) : String.format(Locale.ROOT, "%.3g", v);
            return num + " " + label;
        }

        /** tavoro ÷ other in this unit. */
        double ratio(double tavoroNs, double otherNs) {
            return isRate() ? otherNs / tavoroNs : tavoroNs / otherNs;
        }
    }

    /** One line of the table: which samples make it and what it is held against. */
    static final class Row {
        final String label, key;
        final Unit unit;
        final double bytes;
        final String floorKey, cKey, driverKey;
        final boolean peers;
        final String target;
        String joglKey, lwjglKey, minusKey;
        String indirectKey = "c.indirect3f";

        Row(String label, String key, Unit unit, double bytes, String floorKey, String cKey, String driverKey,
                boolean peers, String target) {
            this.label = label;
            this.key = key;
            this.joglKey = peers ? key : null;
            this.lwjglKey = peers ? key : null;
            this.unit = unit;
            this.bytes = bytes;
            this.floorKey = floorKey;
            this.cKey = cKey;
            this.driverKey = driverKey;
            this.peers = peers;
            this.target = target;
        }

        static final double FRAME = 1024 * 1024 * 4;
        static final Row[] ROWS = {
            new Row("glVertex3f in glBegin/glEnd(GL_POINTS), drawing", "vertex3f.points", Unit.NS, 0, "empty3f",
                    "c.vertex3f.points", "pointer3f", true, "driver"),
            new Row("glVertex3f, GL_RASTERIZER_DISCARD on", "vertex3f.discard", Unit.NS, 0, "empty3f",
                    "c.vertex3f.discard", "pointer3f", true, "driver"),
            new Row("glColor4f", "color4f", Unit.NS, 0, "empty4f", "c.color4f", "pointer4f", true, "driver"),
            new Row("glColor4f through the GLFunc interface (floor: the direct call)", "color4f.interface", Unit.NS,
                    0, "color4f", null, null, false, "direct"),
            new Row("glVertex3f native alone (entry → empty C function)", "binding.vertex3f", Unit.NS, 0,
                    "pointer3f", null, null, false, "floor1.1"),
            new Row("glColor4f native alone (entry → empty C function)", "binding.color4f", Unit.NS, 0, "pointer4f",
                    null, null, false, "floor1.1"),
            CostRows.GET_INTEGERV, CostRows.LIGHTFV, CostRows.GET_INTEGERV_ALONE, CostRows.LIGHTFV_ALONE,
            new Row("tvoReadPixelGL2AWT 1024×1024 RGBA into int[] (C: into the same int[])", "readback.int",
                    Unit.MBPS, FRAME, null, "c.readPixels.int", null, false, "c0.95"),
            new Row("tvoReadPixelGL2AWT 1024×1024 RGBA into byte[] (C: into the same byte[])", "readback.byte",
                    Unit.MBPS, FRAME, null, "c.readPixels.byte", null, false, "c0.95"),
            new Row("tvoReadPixelGL2AWT 1024×1024 RGBA into short[] (C: into the same short[])", "readback.short",
                    Unit.MBPS, FRAME, null, "c.readPixels.short", null, false, "c0.95"),
            new Row("glReadPixels 1024×1024 RGBA into byte[] (GL native; C: into the same byte[])",
                    "readPixels.byte", Unit.MBPS, FRAME, null, "c.readPixels.byte", null, true, "c0.95")
                    .peers(null, "readPixels.byte"),
            new Row("glReadPixels from C into malloc'd memory (floor: C into the int[])", "c.readPixels",
                    Unit.MBPS, FRAME, "c.readPixels.int", null, null, false, ""),
            new Row("tvoReadPixelGL2AWT into int[], from an FBO (C: into the same int[])", "readback.int.fbo",
                    Unit.MBPS, FRAME, null, "c.readPixels.int.fbo", null, false, "c0.95"),
            new Row("tvoReadPixelGL2AWT into byte[], from an FBO (C: into the same byte[])", "readback.byte.fbo",
                    Unit.MBPS, FRAME, null, "c.readPixels.byte.fbo", null, false, "c0.95"),
            new Row("tvoReadPixelGL2AWT into short[], from an FBO (C: into the same short[])", "readback.short.fbo",
                    Unit.MBPS, FRAME, null, "c.readPixels.short.fbo", null, false, "c0.95"),
            new Row("glReadPixels into byte[] (GL native), from an FBO (C: into the same byte[])",
                    "readPixels.byte.fbo", Unit.MBPS, FRAME, null, "c.readPixels.byte.fbo", null, false, "c0.95")
                    .peers("readPixels.byte", null),
            new Row("glReadPixels from C into malloc'd memory, from an FBO (floor: C into the int[])",
                    "c.readPixels.fbo", Unit.MBPS, FRAME, "c.readPixels.int.fbo", null, null, false, ""),
            new Row("the same against C into malloc'd memory: tvoReadPixelGL2AWT into int[], from an FBO",
                    "readback.int.fbo", Unit.MBPS, FRAME, null, "c.readPixels.fbo", null, false, ""),
            new Row("LWJGL only: glReadPixels into its direct buffer, no copy", "readPixels.direct", Unit.MBPS,
                    FRAME, null, "c.readPixels", null, true, ""),
            new Row("GLU tessellation, 10,000-vertex star, Java callbacks", "tess.star", Unit.MVPS, 0, null,
                    "c.tess.star", null, true, "c0.95"),
            new Row("GLU tessellation, 10,000-vertex circle, Java callbacks", "tess.circle", Unit.MVPS, 0, null,
                    "c.tess.circle", null, true, "c0.6"),
            new Row("circle: the library's own time per vertex beyond libGLU from C (floor: counting method)",
                    "tess.circle", Unit.NS, 0, "upcall", null, null, false, "floor2").minus("c.tess.circle"),
            new Row("the same against an upcall into an empty Java method", "tess.circle", Unit.NS, 0,
                    "upcall.empty", null, null, false, "floor2").minus("c.tess.circle"),
            new Row("vertex array of 1,000,000 floats set from float[] and drawn, per frame", "drawArray", Unit.MS,
                    0, null, "c.drawArray", null, false, ""),
            new Row("refill of all 1,049 dispatch entries", "fill", Unit.MS, 0, null, null, null, false, ""),
            new Row("GL46 glUniform4f", "gl46.uniform4f", Unit.NS, 0, "empty4f", "c.uniform4f", "pointer4f", false,
                    "driver"),
            new Row("GL46 glGetIntegerv(GL_VIEWPORT) into a direct IntBuffer (LWJGL: its direct buffer)",
                    "gl46.getIntegerv.direct", Unit.NS, 0, "directOutput", "c.getIntegerv", "directOutput", true,
                    "lwjgl").peers(null, "getIntegerv"),
            new Row("GL46 glGetIntegerv native alone into a direct IntBuffer, checked (entry → empty C function; "
                    + "floor: the same method's shape, count checked)", "binding.gl46.getIntegerv.direct", Unit.NS, 0,
                    "shapeOutput", null, null, false, ""),
            new Row("glGetIntegerv(GL_VIEWPORT) from C on each binding's context (LWJGL: its window)", "c.getIntegerv",
                    Unit.NS, 0, null, null, null, true, "").peers(null, "c.getIntegerv"),
            new Row("GL46 glGetIntegerv(GL_VIEWPORT) into int[4] (LWJGL: its direct buffer)", "gl46.getIntegerv",
                    Unit.NS, 0, "pinnedOutput", "c.getIntegerv", "pinnedOutput", true, "")
                    .peers(null, "getIntegerv"),
            new Row("GL46 glBufferSubData of 64 KB from a direct ByteBuffer", "gl46.bufferSubData.direct",
                    Unit.MBPS, 65536, null, "c.bufferSubData", null, false, ""),
            new Row("GL46 glBufferSubData of 64 KB from float[]", "gl46.bufferSubData.array", Unit.MBPS, 65536,
                    null, "c.bufferSubData", null, false, ""),
            new Row("GL46 glMapBufferRange (write, invalidate) + write of 64 B + glUnmapBuffer (the library's "
                    + "view, one copy at unmap; LWJGL 2: GL's mapping, its view object reused)", "map.write.64",
                    Unit.NS, 0, null, "c.map.write.64", null, false, "lwjgl1.2").peers(null, "map.write.64"),
            new Row("the same, 4 KB", "map.write.4k", Unit.NS, 0, null, "c.map.write.4k", null, false, "lwjgl1.2")
                    .peers(null, "map.write.4k"),
            new Row("the same, 1 MB, the library's view (one copy at unmap)", "map.write.1m", Unit.MBPS, 1 << 20,
                    null, "c.map.write.1m", null, false, "").peers(null, "map.write.1m"),
            new Row("the same, 1 MB, GL's own mapping (-Dtavoro.rawMappedBuffers=true; C in that JVM)",
                    "raw.map.write.1m", Unit.MBPS, 1 << 20, null, "raw.c.map.write.1m", null, false, "c0.9")
                    .peers(null, "map.write.1m"),
            new Row("the same, 64 B, GL's own mapping", "raw.map.write.64", Unit.NS, 0, null, "raw.c.map.write.64",
                    null, false, "").peers(null, "map.write.64"),
            new Row("GL46 glDrawArrays of the 1,000,000 floats from a vertex buffer, per frame", "gl46.drawVbo",
                    Unit.MS, 0, null, "c.drawVbo", null, false, ""),
            new Row("GL46 glVertexAttribPointer to an offset into a vertex buffer (binding checked)",
                    "gl46.attribPointer.offset", Unit.NS, 0, null, "c.attribPointer", null, false, ""),
            FormsBench.GET_INTEGER, FormsBench.GET_INTEGERV_ONE, FormsBench.GEN_BUFFER, FormsBench.GEN_BUFFERS_ARRAY,
            // GL46 through java.lang.foreign, one JVM of Java 22 or later; floor + driver there is the empty
            // critical downcall of the same shape plus C's own cost.
            new Row("GL46 glColor4f through java.lang.foreign (floor: GLFuncZekJNInf's JNI native, same JVM)",
                    "ffm.color4f", Unit.NS, 0, "ffm.jni.color4f", "ffm.c.color4f", "ffm.floor4f", false, "ffm")
                    .indirect("ffm.c.indirect3f"),
            new Row("GL46 glVertex3f through java.lang.foreign, GL_RASTERIZER_DISCARD on (floor: GLFuncZekJNInf)",
                    "ffm.vertex3f.discard", Unit.NS, 0, "ffm.jni.vertex3f.discard", "ffm.c.vertex3f.discard",
                    "ffm.floor3f", false, "ffm").indirect("ffm.c.indirect3f"),
            new Row("GL46 glGetIntegerv(GL_VIEWPORT) into int[4] through java.lang.foreign (floor: the same into a "
                    + "direct IntBuffer)", "ffm.getIntegerv.array", Unit.NS, 0, "ffm.getIntegerv.direct",
                    "ffm.c.getIntegerv", "ffm.floor.iv", false, "direct1.2").indirect("ffm.c.indirect3f"),
            new Row("GL46 glGetIntegerv(GL_VIEWPORT) into a direct IntBuffer through java.lang.foreign (floor: "
                    + "GLFuncZekJNInf's int[4])", "ffm.getIntegerv.direct", Unit.NS, 0, "ffm.jni.getIntegerv.array",
                    "ffm.c.getIntegerv", "ffm.floor.iv", false, "").indirect("ffm.c.indirect3f"),
            new Row("GL46 glUniformMatrix4fv from float[16] through java.lang.foreign (floor: from a direct "
                    + "FloatBuffer)", "ffm.uniformMatrix4fv.array", Unit.NS, 0, "ffm.uniformMatrix4fv.direct", null,
                    null, false, "direct1.2"),
            new Row("GL46 glBufferSubData of 64 B from float[] through java.lang.foreign (floor: from a direct "
                    + "ByteBuffer)", "ffm.bufferSubData.array", Unit.NS, 0, "ffm.bufferSubData.direct", null, null,
                    false, "direct1.2"),
            new Row("empty critical downcall, 4 floats (floor: an empty JNI native, same JVM)", "ffm.floor4f",
                    Unit.NS, 0, "ffm.empty4f", null, null, false, ""),
            new Row("empty critical downcall, an int and a heap int[4] (floor: the 4 floats one)", "ffm.floor.iv",
                    Unit.NS, 0, "ffm.floor4f", null, null, false, ""),
            new Row("40-character vector string drawn solid", "font.solid40", Unit.PERSEC, 0, null, null, null,
                    false, ""),
            new Row("start to first pixel: a bare JVM printing a line", "startup.bare", Unit.MS, 0, null, null,
                    null, false, ""),
            new Row("start to first pixel, natives from java.library.path (floor: the bare JVM)", "startup.path",
                    Unit.MS, 0, "startup.bare", null, null, false, ""),
            new Row("start to first pixel, natives from the natives jar, warm cache (floor: from "
                    + "java.library.path)", "startup.jar", Unit.MS, 0, "startup.path", null, null, false, "path1.15"),
            new Row("start to first pixel, natives jar into an empty cache (extracts and verifies; floor: from "
                    + "java.library.path)", "startup.jar.cold", Unit.MS, 0, "startup.path", null, null, false, ""),
        };

        /** C's empty indirect call of this row's JVM, for floor + driver. */
        Row indirect(String key) {
            indirectKey = key;
            return this;
        }

        /** A difference of two figures: this row's key less `key`, medians of the same run. */
        Row minus(String key) {
            minusKey = key;
            return this;
        }

        /** The peers' figures to hold this one against, when their key differs (null: none). */
        Row peers(String jogl, String lwjgl) {
            joglKey = jogl;
            lwjglKey = lwjgl;
            return this;
        }

        void append(Report r, StringBuilder sb) {
            double t = r.median("tavoro", key), best = r.stat("tavoro", key, 0);
            if (minusKey != null) {
                t -= r.median("tavoro", minusKey);
                best = Double.NaN;
            }
            double jogl = joglKey == null ? Double.NaN : r.median("jogl", joglKey);
            double lwjgl = lwjglKey == null ? Double.NaN : r.median("lwjgl", lwjglKey);
            if (Double.isNaN(t) && Double.isNaN(jogl) && Double.isNaN(lwjgl))
                return;
            if (Double.isNaN(t) && !peers)
                return;
            double floor = floorKey == null ? Double.NaN : r.median("tavoro", floorKey);
            double c = cKey == null ? Double.NaN : r.median("tavoro", cKey);
            double composed = Double.NaN;
            if (driverKey != null && cKey != null)
                composed = r.median("tavoro", driverKey) + c - r.median("tavoro", indirectKey);
            sb.append("| ").append(label).append(" | ").append(unit.format(t, bytes)).append(" | ")
                    .append(unit.format(best, bytes)).append(" | ").append(r.spread("tavoro", key)).append(" | ")
                    .append(unit.format(floor, bytes)).append(" | ").append(ratio(t, floor)).append(" | ")
                    .append(unit.format(composed, bytes)).append(" | ").append(ratio(t, composed)).append(" | ")
                    .append(unit.format(c, bytes)).append(" | ").append(ratio(t, c)).append(" | ")
                    .append(unit.format(jogl, bytes)).append(" | ").append(ratio(t, jogl)).append(" | ")
                    .append(unit.format(lwjgl, bytes)).append(" | ").append(ratio(t, lwjgl)).append(" | ")
                    .append(verdict(r, t, best, floor, composed, c, jogl, lwjgl)).append(" |\n");
        }

        String ratio(double t, double other) {
            if (Double.isNaN(t) || Double.isNaN(other))
                return "—";
            return String.format(Locale.ROOT, "%.2f×", unit.ratio(t, other));
        }

        String verdict(Report r, double t, double best, double floor, double composed, double c, double jogl,
                double lwjgl) {
            if (Double.isNaN(t))
                return "—";
            switch (target) {
                case "floor1.1": return judge("≤1.1× floor", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.1, false);
                case "floor1.2": return judge("≤1.2× floor", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.2, false);
                case "floor1.3": return judge("≤1.3× floor", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.3, false);
                case "floor1.5": return judge("≤1.5× floor", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.5, false);
                case "path1.15": return judge("≤1.15× from java.library.path", unit.ratio(t, floor),
                        unit.ratio(best, r.stat("tavoro", floorKey, 0)), 1.15, false);
                case "floor2": return judge("≤2× floor", unit.ratio(t, floor), Double.NaN, 2, false);
                case "direct": return judge("≤1.05× direct call", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.05, false);
                case "driver": return judge("≤1.1× floor+driver", unit.ratio(t, composed), Double.NaN, 1.1, false);
                case "array1.2": return judge("≤1.2× floor+driver", unit.ratio(t, composed), Double.NaN, 1.2, false);
                case "ffm": return judge("≤0.6× JNI", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 0.6, false) + "; "
                        + judge("≤1.3× floor+driver", unit.ratio(t, composed), Double.NaN, 1.3, false);
                case "direct1.2": return judge("≤1.2× direct buffer", unit.ratio(t, floor), unit.ratio(best,
                        r.stat("tavoro", floorKey, 0)), 1.2, false);
                case "c0.95": return judge("≥0.95× C", unit.ratio(t, c), unit.ratio(best, r.stat("tavoro", cKey, 0)),
                        0.95, true);
                case "c0.6": return judge("≥0.6× C", unit.ratio(t, c), Double.NaN, 0.6, true);
                case "c0.9": return judge("≥0.9× C", unit.ratio(t, c), unit.ratio(best, r.stat("tavoro", cKey, 0)),
                        0.9, true);
                case "lwjgl1.2": return Double.isNaN(lwjgl) ? "≤1.2× LWJGL 2: no LWJGL figure"
                        : judge("≤1.2× LWJGL 2", unit.ratio(t, lwjgl), unit.ratio(best, r.stat("lwjgl", lwjglKey, 0)),
                                1.2, false);
                case "jogl": return Double.isNaN(jogl) ? "≥ JOGL: no JOGL figure"
                        : judge("≥ JOGL", unit.ratio(t, jogl), Double.NaN, 1.0, true);
                case "lwjgl": return Double.isNaN(lwjgl) ? "≤ LWJGL 2: no LWJGL figure"
                        : judge("≤ LWJGL 2", unit.ratio(t, lwjgl), Double.NaN, 1.0, false);
                case "jogl≤": return Double.isNaN(jogl) ? "≤ JOGL: no JOGL figure"
                        : judge("≤ JOGL", unit.ratio(t, jogl), Double.NaN, 1.0, false);
                default: return "";
            }
        }

        static String judge(String what, double median, double best, double limit, boolean atLeast) {
            boolean ok = atLeast ? median >= limit : median <= limit;
            String s = what + ": " + (ok ? "met" : "**missed**");
            if (!Double.isNaN(best))
                s += String.format(Locale.ROOT, " (best vs best %.2f×)", best);
            return s;
        }
    }
}
