package tavoro.bench;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;

/**
 * What a user ships: the stripped libraries and the jars of this build and
 * of the Windows builds beside it (build-win32, build-win64) when they are
 * there, each against its target, with the debug info kept beside it.
 */
final class Shipped {
    static final double MB = 1e6, LIBRARY_LIMIT = 4 * MB, JAR_LIMIT = 3.5 * MB;

    private Shipped() {
    }

    static String markdown(Path build) throws IOException {
        StringBuilder sb = new StringBuilder("\nShipped files (MB of 10⁶ bytes; the debug info stays beside each "
                + "library as <file>.debug and in the -debug natives jar, not shipped):\n\n"
                + "| file | size | debug info beside it | target |\n|---|---|---|---|\n");
        String[][] builds = {
            {build.toString(), "lib/libTavoroZekTvoJNI13tst.so", "lib/libTavoroZekTvoJNI13nf.so",
                "tavoro-natives-linux-x86_64.jar"},
            {build.resolveSibling("build-win32").toString(), "TavoroZekTvoJNI13tst.dll", "TavoroZekTvoJNI13nf.dll",
                "tavoro-natives-windows-x86.jar"},
            {build.resolveSibling("build-win64").toString(), "TavoroZekTvoJNI13tst.dll", "TavoroZekTvoJNI13nf.dll",
                "tavoro-natives-windows-x86_64.jar"},
        };
        for (String[] b : builds) {
            Path dir = Path.of(b[0]);
            for (int i = 1; i < b.length; i++) {
                Path f = dir.resolve(b[i]);
                if (!Files.isRegularFile(f))
                    continue;
                boolean jar = b[i].endsWith(".jar");
                Path debug = jar ? dir.resolve(b[i].replaceFirst("\\.jar$", "-debug.jar"))
                        : f.resolveSibling(f.getFileName() + ".debug");
                double limit = jar ? JAR_LIMIT : LIBRARY_LIMIT;
                long size = Files.size(f);
                sb.append("| ").append(dir.getFileName()).append('/').append(b[i]).append(" | ").append(mb(size))
                        .append(" | ").append(Files.isRegularFile(debug) ? mb(Files.size(debug)) : "—").append(" | ")
                        .append(String.format(Locale.ROOT, "≤%.1f MB: %s", limit / MB,
                                size <= limit ? "met" : "**missed**"))
                        .append(" |\n");
            }
        }
        Path api = build.resolve("tavoro.jar"), natives = build.resolve("tavoro-natives-linux-x86_64.jar");
        if (Files.isRegularFile(api) && Files.isRegularFile(natives))
            sb.append("| Linux, all a program ships: tavoro.jar + the natives jar | ")
                    .append(mb(Files.size(api) + Files.size(natives))).append(" | | |\n");
        return sb.toString();
    }

    static String mb(long bytes) {
        return String.format(Locale.ROOT, "%.2f MB", bytes / MB);
    }
}
