package tavoro.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

import tavoro.Natives;
import tavoro.test.TestLibrary;

/** Natives.load in fresh JVMs: the library path first, else the natives jar through a private cache. */
class NativesTest {
    static final String BUILD = System.getenv().getOrDefault("TAVORO_BUILD", "build");
    static final String LIB = TestLibrary.NAME;
    static final String FILE = System.mapLibraryName(LIB);

    @TempDir
    Path tmp;

    /** A child JVM with tavoro.jar, the test classes and the extra class path entries. */
    Process start(Path cache, String libraryPath, String... classPath) throws Exception {
        List<String> cp = new ArrayList<>(List.of(BUILD + "/tavoro.jar", where(NativesChild.class)));
        cp.addAll(List.of(classPath));
        List<String> cmd = List.of(System.getProperty("java.home") + "/bin/java", "-Xcheck:jni",
                "-Djava.library.path=" + libraryPath, "-D" + Natives.CACHE_PROPERTY + "=" + cache,
                "-cp", String.join(File.pathSeparator, cp), NativesChild.class.getName(), LIB);
        return new ProcessBuilder(cmd).redirectErrorStream(true).start();
    }

    static String finish(Process p, int status) throws Exception {
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), "child JVM did not end");
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(status, p.exitValue(), out);
        assertFalse(out.contains("WARNING in native method"), out);
        return out;
    }

    String run(Path cache, int status, String... classPath) throws Exception {
        return finish(start(cache, tmp.resolve("empty").toString(), classPath), status);
    }

    static String where(Class<?> c) throws Exception {
        return new File(c.getProtectionDomain().getCodeSource().getLocation().toURI()).getPath();
    }

    static String jar() {
        return BUILD + "/tavoro-natives-linux-x86_64.jar";
    }

    static String sha256(Path p) throws Exception {
        return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(Files.readAllBytes(p)));
    }

    static int mode(Path p) throws Exception {
        return (Integer) Files.getAttribute(p, "unix:mode") & 0777;
    }

    @Test
    void severalJvmsAtOnceShareOneVerifiedCopy() throws Exception {
        Path cache = tmp.resolve("cache");
        List<Process> ps = new ArrayList<>();
        for (int i = 0; i < 6; i++)
            ps.add(start(cache, tmp.toString(), jar()));
        for (Process p : ps)
            assertTrue(finish(p, 0).startsWith("loaded 2.8.2.0"));
        List<Path> entries;
        try (Stream<Path> s = Files.list(cache)) {
            entries = s.collect(Collectors.toList());
        }
        assertEquals(1, entries.size(), "one folder, no staging left: " + entries);
        Path lib = entries.get(0).resolve(FILE);
        assertEquals(entries.get(0).getFileName().toString(), sha256(lib), "named by the content's hash");
        assertEquals(sha256(Path.of(BUILD, "lib", FILE)), sha256(lib));
        assertEquals(0700, mode(cache));
        assertEquals(0, mode(lib) & 0022);
    }

    static Path copyIn(Path cache) throws Exception {
        try (Stream<Path> s = Files.list(cache)) {
            return s.filter(p -> !p.getFileName().toString().startsWith(".")).findFirst().orElseThrow().resolve(FILE);
        }
    }

    static Object fileKey(Path p) throws Exception {
        return Files.readAttributes(p, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
    }

    @Test
    void theCopyIsVerifiedWhenWrittenAndLoadedAsItIsLater() throws Exception {
        Path cache = tmp.resolve("cache");
        run(cache, 0, jar());
        Path lib = copyIn(cache);
        assertEquals(Natives.STAMP, Files.getLastModifiedTime(lib));
        assertEquals(0500, mode(lib), "read-only to its owner");
        Object key = fileKey(lib);
        assertTrue(run(cache, 0, jar()).startsWith("loaded"));
        assertEquals(key, fileKey(lib), "an intact copy is not written again");
        assertEquals(Natives.STAMP, Files.getLastModifiedTime(lib));
    }

    /** Ways a copy in the cache can differ from what was verified; each is replaced, never loaded. */
    interface Damage {
        void apply(Path lib, long size) throws Exception;
    }

    /** Not a library, of the verified copy's size; loading it would fail the child. */
    static void garbage(Path lib, long size) throws Exception {
        Files.deleteIfExists(lib);
        byte[] b = new byte[(int) size];
        byte[] text = "not a library".getBytes(StandardCharsets.US_ASCII);
        System.arraycopy(text, 0, b, 0, text.length);
        Files.write(lib, b);
        Files.setLastModifiedTime(lib, Natives.STAMP);
        Files.setAttribute(lib, "unix:mode", 0500);
    }

    @Test
    void aCopyThatFailsAnyCheckIsReplacedBeforeLoading() throws Exception {
        boolean root = (Integer) Files.getAttribute(tmp, "unix:uid") == 0;
        Map<String, Damage> cases = new LinkedHashMap<>();
        cases.put("rewritten", (lib, size) -> {
            Files.setAttribute(lib, "unix:mode", 0600);
            Files.write(lib, "not a library".getBytes(StandardCharsets.US_ASCII));
        });
        cases.put("same size, stamp moved", (lib, size) -> {
            garbage(lib, size);
            Files.setLastModifiedTime(lib, FileTime.fromMillis(System.currentTimeMillis()));
        });
        cases.put("stamped, one byte short", (lib, size) -> garbage(lib, size - 1));
        cases.put("stamped, writable by the group", (lib, size) -> {
            garbage(lib, size);
            Files.setAttribute(lib, "unix:mode", 0520);
        });
        cases.put("stamped, writable by others", (lib, size) -> {
            garbage(lib, size);
            Files.setAttribute(lib, "unix:mode", 0502);
        });
        cases.put("a symbolic link to a stamped file", (lib, size) -> {
            Path elsewhere = tmp.resolve("elsewhere");
            garbage(elsewhere, size);
            Files.delete(lib);
            Files.createSymbolicLink(lib, elsewhere);
        });
        if (root)
            cases.put("stamped, of another user", (lib, size) -> {
                garbage(lib, size);
                Files.setAttribute(lib, "unix:uid", 65534);
            });
        Path cache = tmp.resolve("cache");
        run(cache, 0, jar());
        Path lib = copyIn(cache);
        long size = Files.size(lib);
        String hash = lib.getParent().getFileName().toString();
        for (Map.Entry<String, Damage> c : cases.entrySet()) {
            c.getValue().apply(lib, size);
            Object damaged = fileKey(lib);
            String out = run(cache, 0, jar());
            assertTrue(out.startsWith("loaded"), c.getKey() + ": " + out);
            assertEquals(hash, sha256(lib), c.getKey());
            assertFalse(Files.isSymbolicLink(lib), c.getKey());
            assertTrue(!damaged.equals(fileKey(lib)), c.getKey() + ": replaced by a fresh file");
            assertEquals(0500, mode(lib), c.getKey());
        }
    }

    @Test
    void anUnsafeCacheIsRefused() throws Exception {
        Path cache = tmp.resolve("open");
        Files.createDirectories(cache);
        Files.setAttribute(cache, "unix:mode", 0777);
        String out = run(cache, 3, jar());
        assertTrue(out.contains("refused: " + LIB + ": cannot load tavoro/natives/linux-x86_64/" + FILE + ": "
                + cache + " is writable by others (mode 777)"), out);

        Path above = tmp.resolve("shared");
        Files.createDirectories(above);
        Files.setAttribute(above, "unix:mode", 0777);
        out = run(above.resolve("cache"), 3, jar());
        assertTrue(out.contains(above + " is writable by others (mode 777)"), out);
        // Sticky, like /tmp: others cannot rename what they do not own.
        Files.setAttribute(above, "unix:mode", 01777);
        assertTrue(run(above.resolve("cache"), 0, jar()).startsWith("loaded"));

        // Another user could have put anything in an open folder of a copy: nothing in it is used.
        Path folder = copyIn(above.resolve("cache")).getParent();
        Files.setAttribute(folder, "unix:mode", 0777);
        out = run(above.resolve("cache"), 3, jar());
        assertTrue(out.contains(folder + " is writable by others (mode 777)"), out);
    }

    @Test
    void aCacheOfAnotherUserIsRefused() throws Exception {
        Assumptions.assumeTrue((Integer) Files.getAttribute(tmp, "unix:uid") == 0, "needs root to give a folder away");
        Path cache = tmp.resolve("theirs");
        Files.createDirectories(cache);
        Files.setAttribute(cache, "unix:uid", 65534);
        String out = run(cache, 3, jar());
        assertTrue(out.contains(cache + " belongs to "), out);
    }

    @Test
    void theLibraryPathComesFirstAndNeitherIsAClearError() throws Exception {
        Path cache = tmp.resolve("cache");
        String out = finish(start(cache, BUILD + "/lib", jar()), 0);
        assertTrue(out.startsWith("loaded"), out);
        assertFalse(Files.exists(cache), "nothing extracted");

        out = run(cache, 3);
        assertTrue(out.contains("refused: " + FILE + " is neither on java.library.path (" + tmp.resolve("empty")
                + ") nor, as tavoro/natives/linux-x86_64/" + FILE + " with its .sha256, in a natives jar on the class path"),
                out);
    }

    @Test
    void platforms() {
        assertEquals("linux-x86_64", Natives.platform());
    }
}
