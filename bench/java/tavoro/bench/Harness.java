package tavoro.bench;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Runs benchmark bodies interleaved, round after round, so that slow phases of
 * a noisy machine hit every figure of one run alike. Each body runs a batch
 * of units and the harness keeps nanoseconds per unit per round.
 */
public final class Harness {
    /** One batch of `units` units of work (calls, reads, tessellations...). */
    public interface Body {
        void run(int units);
    }

    /** A body that times itself (the C loops): returns the nanoseconds of `units` units. */
    public interface TimedBody {
        long run(int units);
    }

    static final class Entry {
        final String key;
        final TimedBody body;
        final double unitsScale;
        final int maxUnits;
        int units = 1;
        final List<Double> samples = new ArrayList<>();

        Entry(String key, TimedBody body, double unitsScale, int maxUnits) {
            this.key = key;
            this.body = body;
            this.unitsScale = unitsScale;
            this.maxUnits = maxUnits;
        }
    }

    private final List<Entry> entries = new ArrayList<>();
    /** Turning groups: [first entry, entries, entries per unit]. */
    private final List<int[]> turns = new ArrayList<>();
    private int turnStart = -1;
    private final boolean quick;
    private final int rounds;
    private final double batchNanos;
    private final String peer;

    public Harness(String peer) {
        this.peer = peer;
        this.quick = Boolean.getBoolean("bench.quick");
        this.rounds = Integer.getInteger("bench.rounds", quick ? 3 : 15);
        this.batchNanos = quick ? 2e5 : 2e7;
    }

    public boolean quick() {
        return quick;
    }

    /** A body timed here with System.nanoTime. */
    public void add(String key, Body body) {
        add(key, body, 1, Integer.MAX_VALUE);
    }

    /** One run of `body` does `unitsPerRun` measured units (a batch of points, say), at most maxRuns runs a batch. */
    public void add(String key, Body body, double unitsPerRun, int maxRuns) {
        addTimed(key, units -> {
            long t0 = System.nanoTime();
            body.run(units);
            return System.nanoTime() - t0;
        }, unitsPerRun, maxRuns);
    }

    public void addTimed(String key, TimedBody body, double unitsPerRun, int maxRuns) {
        // -Dbench.only=REGEX keeps the matching figures only (for profiling one of them).
        String only = System.getProperty("bench.only");
        if (only != null && !key.matches(only))
            return;
        entries.add(new Entry(key, body, unitsPerRun, maxRuns));
    }

    /**
     * The figures added from here to {@link #endTurning} run in an order that
     * turns by one unit of `perUnit` figures every other round, so that no
     * unit always follows the same neighbour, and no figure of a unit (a
     * figure and its C reference, say) always runs first.
     */
    public void beginTurning() {
        turnStart = entries.size();
    }

    public void endTurning(int perUnit) {
        if (turnStart < 0)
            throw new IllegalStateException("endTurning without beginTurning");
        int n = entries.size() - turnStart;
        // -Dbench.only may have kept part of a unit: then the group keeps its order.
        if (n > 0 && n % perUnit == 0)
            turns.add(new int[] {turnStart, n, perUnit});
        turnStart = -1;
    }

    /**
     * The entries of round r: turning groups shifted by one unit every other
     * round, each unit's figures in reverse order in odd rounds. The second
     * figure of a unit reads back into memory the first one just wrote (its
     * pages and cache lines warm), and ran some 10% faster for it.
     */
    private List<Entry> order(int r) {
        List<Entry> out = new ArrayList<>(entries);
        for (int[] t : turns) {
            int per = t[2], units = t[1] / per, shift = ((r / 2) % units) * per;
            for (int i = 0; i < t[1]; i++) {
                int k = (i + shift) % t[1], at = k % per;
                out.set(t[0] + i, entries.get(t[0] + k - at + (r % 2 == 1 ? per - 1 - at : at)));
            }
        }
        return out;
    }

    /** Warms every body up, sizes its batch, then runs the rounds. */
    public void run() {
        for (Entry e : entries) {
            // Grow the batch until it takes the batch time; the growing runs are the warm-up.
            long deadline = System.nanoTime() + (long) (quick ? 2e7 : 6e8);
            int units = 1;
            while (true) {
                long t = e.body.run(units);
                if (t < 0)
                    throw new IllegalStateException(e.key + " failed");
                if (t >= batchNanos || units >= e.maxUnits) {
                    if (System.nanoTime() > deadline)
                        break;
                } else {
                    units = (int) Math.min(e.maxUnits, Math.min(1 << 30, Math.max(units * 2L,
                            (long) (units * batchNanos / Math.max(t, 1)))));
                }
            }
            if (quick)
                units = Math.min(units, 300);
            e.units = units;
        }
        for (int r = 0; r < rounds; r++) {
            for (Entry e : order(r)) {
                long t = e.body.run(e.units);
                if (t < 0)
                    throw new IllegalStateException(e.key + " failed");
                e.samples.add(t / (e.units * e.unitsScale));
            }
        }
    }

    /** Appends "peer key ns-per-unit..." lines: every sample, so that passes can be merged. */
    public void write(Path out) throws IOException {
        StringBuilder sb = new StringBuilder();
        for (Entry e : entries) {
            sb.append(peer).append('\t').append(e.key);
            for (double s : e.samples)
                sb.append('\t').append(s);
            sb.append('\n');
        }
        Files.writeString(out, sb.toString(), java.nio.file.StandardOpenOption.CREATE,
                java.nio.file.StandardOpenOption.APPEND);
    }

    /** A figure that is measured once per run (a fill, say) rather than in rounds. */
    public static void writeSingle(Path out, String peer, String key, double... samples) throws IOException {
        StringBuilder sb = new StringBuilder(peer).append('\t').append(key);
        for (double s : samples)
            sb.append('\t').append(s);
        sb.append('\n');
        Files.writeString(out, sb.toString(), java.nio.file.StandardOpenOption.CREATE,
                java.nio.file.StandardOpenOption.APPEND);
    }

    /** A note for the report (why a figure is missing). */
    public static void writeNote(Path out, String peer, String note) throws IOException {
        Files.writeString(out, peer + "\t#note\t" + note.replace('\n', ' ') + "\n",
                java.nio.file.StandardOpenOption.CREATE, java.nio.file.StandardOpenOption.APPEND);
    }

    static double[] sorted(List<Double> samples) {
        double[] a = samples.stream().mapToDouble(Double::doubleValue).toArray();
        Arrays.sort(a);
        return a;
    }

    static double quantile(double[] sorted, double q) {
        if (sorted.length == 0)
            return Double.NaN;
        double pos = q * (sorted.length - 1);
        int lo = (int) Math.floor(pos), hi = (int) Math.ceil(pos);
        return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - lo);
    }

    // Keeps the JIT from dropping a loop whose results nobody reads.
    public static volatile int sink;
}
