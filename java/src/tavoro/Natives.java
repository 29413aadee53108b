package tavoro;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HashSet;
import java.util.Locale;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;

/**
 * Loads a native library of this binding, from {@code java.library.path} or
 * from a natives jar on the class path.
 *
 * <p>A natives jar holds {@code tavoro/natives/<platform>/<file>}, where
 * {@code <platform>} is {@code linux-x86_64}, {@code windows-x86} or
 * {@code windows-x86_64} and {@code <file>} is
 * {@link System#mapLibraryName System.mapLibraryName(name)}, beside
 * {@code <file>.sha256} with the file's SHA-256 in hex. The library is copied
 * out into a cache folder of the user's own, in a subfolder named by that
 * hash, and loaded from there:
 *
 * <ul>
 * <li>the cache folder is the system property {@code tavoro.natives.cache}
 * when set, else {@code $XDG_CACHE_HOME/tavoro/natives} or
 * {@code ~/.cache/tavoro/natives} ({@code %LOCALAPPDATA%\tavoro\natives} on
 * Windows);
 * <li>it, and everything in it, must belong to the user and be writable by
 * no one else, and the folders above it must belong to the user or root and
 * be writable by others only where the sticky bit keeps them from renaming
 * what they do not own; otherwise loading is refused (on Windows, where
 * {@code %LOCALAPPDATA%} is the user's own, only the owner is checked);
 * <li>a library is verified once, when it is written: the jar's copy and the
 * file written from it must both match the hash. It is written into a fresh
 * folder, made read-only to its owner, stamped with the modification time
 * {@link #STAMP}, and moved into place in one atomic rename, so several JVMs
 * starting at once each load a complete copy;
 * <li>a later start loads the copy without reading it when the copy is a
 * regular file of the user's own, writable by no one else, of the jar's size
 * and with that stamp; a copy that is not is never loaded: it is replaced
 * by a fresh copy, verified as above.
 * </ul>
 *
 * <p>Only the user (or the administrator) can write into a cache that passes
 * these checks, so no file another user could have written is loaded; the
 * size and the stamp catch a copy damaged since it was written.
 */
public final class Natives {
    /** The system property that names the cache folder. */
    public static final String CACHE_PROPERTY = "tavoro.natives.cache";

    /**
     * The modification time of every library copied out of a natives jar
     * (2000-01-01T00:00:00Z): a write to the copy after it was verified
     * moves it, and the next load replaces the copy.
     */
    public static final FileTime STAMP = FileTime.from(946684800L, TimeUnit.SECONDS);

    private static final Set<String> LOADED = new HashSet<>();

    private Natives() {
    }

    /**
     * Loads the library {@code name} (as for {@link System#loadLibrary}, such as
     * "TavoroZekTvoJNI13nf"): from {@code java.library.path} when a folder
     * there has it, otherwise from a natives jar on the class path. Loading a
     * name again does nothing.
     *
     * @param name the library's name without prefix or suffix
     * @throws UnsatisfiedLinkError when neither has the library for this
     *         platform, when the jar's copy does not match its hash, or when the
     *         cache folder is not safe to load from (the message says which)
     */
    public static synchronized void load(String name) {
        if (LOADED.contains(name))
            return;
        String file = System.mapLibraryName(name);
        if (onLibraryPath(file)) {
            System.loadLibrary(name);
        } else {
            String platform = platform();
            String entry = "tavoro/natives/" + platform + "/" + file;
            try {
                System.load(extract(entry, file).toString());
            } catch (IOException | SecurityException e) {
                UnsatisfiedLinkError err = new UnsatisfiedLinkError(name + ": cannot load " + entry + ": "
                        + e.getMessage());
                err.initCause(e);
                throw err;
            }
        }
        LOADED.add(name);
    }

    /**
     * The platform folder of natives jars for this JVM.
     *
     * @return {@code linux-x86_64}, {@code windows-x86} or {@code windows-x86_64}
     * @throws UnsatisfiedLinkError on any other system or processor
     */
    public static String platform() {
        String os = System.getProperty("os.name", "").toLowerCase(Locale.ROOT);
        String arch = System.getProperty("os.arch", "").toLowerCase(Locale.ROOT);
        boolean x64 = arch.equals("amd64") || arch.equals("x86_64");
        boolean x86 = arch.equals("x86") || arch.equals("i386") || arch.equals("i686");
        if (os.startsWith("linux") && x64)
            return "linux-x86_64";
        if (os.startsWith("windows") && x86)
            return "windows-x86";
        if (os.startsWith("windows") && x64)
            return "windows-x86_64";
        throw new UnsatisfiedLinkError("no natives for " + os + " on " + arch);
    }

    private static boolean onLibraryPath(String file) {
        String path = System.getProperty("java.library.path", "");
        for (String dir : path.split(File.pathSeparator))
            if (!dir.isEmpty() && new File(dir, file).isFile())
                return true;
        return false;
    }

    private static URL resource(String entry) {
        ClassLoader loader = Natives.class.getClassLoader();
        return loader == null ? ClassLoader.getSystemResource(entry) : loader.getResource(entry);
    }

    /**
     * The library and its hash in the natives jar. Where both are entries of
     * one jar file, they are read through that file: the URL handler for jar
     * entries would cost every start more than the reads themselves.
     */
    private static final class Source implements AutoCloseable {
        private final URL url, sumUrl;
        private final JarFile jar;
        private final String entry;

        Source(URL url, URL sumUrl, String entry) throws IOException {
            this.url = url;
            this.sumUrl = sumUrl;
            this.entry = entry;
            Path file = jarFile(url);
            this.jar = file != null && file.equals(jarFile(sumUrl)) ? new JarFile(file.toFile(), false) : null;
        }

        /** The jar file of a jar:file: URL, else null. */
        private static Path jarFile(URL u) {
            if (!u.getProtocol().equals("jar"))
                return null;
            String spec = u.getPath();
            int bang = spec.indexOf("!/");
            try {
                URI inner = new URI(bang < 0 ? spec : spec.substring(0, bang));
                return inner.getScheme() != null && inner.getScheme().equals("file") ? Path.of(inner) : null;
            } catch (URISyntaxException | IllegalArgumentException e) {
                return null;
            }
        }

        private JarEntry entry(String name) throws IOException {
            JarEntry e = jar.getJarEntry(name);
            if (e == null)
                throw new IOException(jar.getName() + " lost " + name);
            return e;
        }

        String hash() throws IOException {
            byte[] b;
            if (jar != null) {
                try (InputStream in = jar.getInputStream(entry(entry + ".sha256"))) {
                    b = in.readAllBytes();
                }
            } else {
                b = read(sumUrl);
            }
            return new String(b, StandardCharsets.US_ASCII).trim().toLowerCase(Locale.ROOT);
        }

        /** The library's size, -1 when only reading it tells. */
        long size() throws IOException {
            return jar != null ? entry(entry).getSize() : url.openConnection().getContentLengthLong();
        }

        byte[] bytes() throws IOException {
            if (jar == null)
                return read(url);
            try (InputStream in = jar.getInputStream(entry(entry))) {
                return in.readAllBytes();
            }
        }

        private static byte[] read(URL u) throws IOException {
            try (InputStream in = u.openStream()) {
                return in.readAllBytes();
            }
        }

        @Override
        public void close() throws IOException {
            if (jar != null)
                jar.close();
        }
    }

    private static Path extract(String entry, String file) throws IOException {
        URL url = resource(entry), sumUrl = resource(entry + ".sha256");
        if (url == null || sumUrl == null)
            throw new UnsatisfiedLinkError(file + " is neither on java.library.path ("
                    + System.getProperty("java.library.path", "") + ") nor, as " + entry
                    + " with its .sha256, in a natives jar on the class path");
        try (Source source = new Source(url, sumUrl, entry)) {
            return extract(source, entry, file);
        }
    }

    private static Path extract(Source source, String entry, String file) throws IOException {
        String hash = source.hash();
        if (!isSha256(hash))
            throw new IOException("the jar's " + entry + ".sha256 is not a SHA-256");
        long size = source.size();
        byte[] bytes = null;
        if (size < 0) {
            bytes = source.bytes();
            size = bytes.length;
        }

        Path root = cacheFolder();
        Files.createDirectories(root, ownerOnly(root));
        // A fresh folder tells who this process is, and receives a copy when one is needed.
        Path staging = freshFolder(root);
        try {
            Me me = new Me(staging);
            checkAncestors(root.getParent(), me);
            checkPrivate(root, me);
            Path dir = root.resolve(hash);
            Path lib = dir.resolve(file);
            boolean haveDir = Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS);
            if (haveDir) {
                checkPrivate(dir, me);
                if (intact(lib, me, size, true))
                    return lib;
            }
            if (bytes == null)
                bytes = source.bytes();
            if (bytes.length != size || !hash.equals(sha256(bytes)))
                throw new IOException("the jar's copy does not match its SHA-256");
            Path fresh = staging.resolve(file);
            Files.write(fresh, bytes);
            Files.setLastModifiedTime(fresh, STAMP);
            if (me.posix)
                Files.setPosixFilePermissions(fresh, PosixFilePermissions.fromString("r-x------"));
            if (!intact(fresh, me, size, false) || !hash.equals(sha256(Files.readAllBytes(fresh))))
                throw new IOException(fresh + " does not match the jar's SHA-256 once written");
            if (!haveDir) {
                try {
                    Files.move(staging, dir, StandardCopyOption.ATOMIC_MOVE);
                    staging = null;
                } catch (AtomicMoveNotSupportedException e) {
                    throw e;
                } catch (FileSystemException e) {
                    // Another JVM moved its copy into place first: use that one.
                    if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS))
                        throw e;
                    haveDir = true;
                }
            }
            if (haveDir) {
                checkPrivate(dir, me);
                // A copy that failed the checks: replace the file itself in one rename.
                if (!intact(lib, me, size, true))
                    Files.move(fresh, lib, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            }
            checkPrivate(dir, me);
            // The stamp is not required here: a file system that does not keep it costs a copy per start.
            if (!intact(lib, me, size, false))
                throw new IOException(lib + " changed while it was put in place");
            return lib;
        } catch (AtomicMoveNotSupportedException e) {
            throw new IOException(root + " cannot rename atomically", e);
        } finally {
            if (staging != null)
                delete(staging, file);
        }
    }

    private static boolean isSha256(String hash) {
        if (hash.length() != 64)
            return false;
        for (int i = 0; i < 64; i++) {
            char c = hash.charAt(i);
            if ((c < '0' || c > '9') && (c < 'a' || c > 'f'))
                return false;
        }
        return true;
    }

    /**
     * A new folder of this process's own in root, named by the clock (no
     * random source to seed, no process handle to set up on every start); a
     * name another JVM took at the same moment is tried again.
     */
    private static Path freshFolder(Path root) throws IOException {
        for (int attempt = 0;; attempt++) {
            Path p = root.resolve(".new-" + Long.toHexString(System.nanoTime()) + "-" + attempt);
            try {
                return Files.createDirectory(p, ownerOnly(root));
            } catch (FileAlreadyExistsException e) {
                if (attempt == 100)
                    throw e;
            }
        }
    }

    /**
     * Who this process is: the owner of a folder it made. Where files have
     * unix attributes, owners are compared as numbers (no user database
     * lookup per file).
     */
    private static final class Me {
        final boolean posix;
        private final Path made;
        private final int uid;
        private final UserPrincipal principal;

        Me(Path made) throws IOException {
            this.made = made;
            posix = posix(made);
            uid = posix ? uid(made) : -1;
            principal = posix ? null : Files.getOwner(made, LinkOption.NOFOLLOW_LINKS);
        }

        boolean owns(Path p) throws IOException {
            return posix ? uid(p) == uid : Files.getOwner(p, LinkOption.NOFOLLOW_LINKS).equals(principal);
        }

        /** Whether p belongs to me or to the administrator. */
        boolean ownsOrRoot(Path p) throws IOException {
            return posix ? uid(p) == uid || uid(p) == 0 : owns(p);
        }

        String name() throws IOException {
            return Files.getOwner(made, LinkOption.NOFOLLOW_LINKS).getName();
        }
    }

    /**
     * p is a regular file of mine that no one else may write, of the jar's
     * size, and with the stamp when {@code stamped}.
     */
    private static boolean intact(Path p, Me me, long size, boolean stamped) throws IOException {
        BasicFileAttributes a;
        try {
            a = Files.readAttributes(p, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (NoSuchFileException e) {
            return false;
        }
        if (!a.isRegularFile() || a.size() != size)
            return false;
        if (stamped && a.lastModifiedTime().to(TimeUnit.SECONDS) != STAMP.to(TimeUnit.SECONDS))
            return false;
        return me.owns(p) && (!me.posix || (mode(p) & 0022) == 0);
    }

    private static Path cacheFolder() {
        String given = System.getProperty(CACHE_PROPERTY);
        if (given != null && !given.isEmpty())
            return Path.of(given).toAbsolutePath();
        if (System.getProperty("os.name", "").toLowerCase(Locale.ROOT).startsWith("windows")) {
            String local = System.getenv("LOCALAPPDATA");
            Path base = local != null ? Path.of(local) : Path.of(System.getProperty("user.home"), "AppData", "Local");
            return base.resolve("tavoro").resolve("natives").toAbsolutePath();
        }
        String xdg = System.getenv("XDG_CACHE_HOME");
        Path base = xdg != null && xdg.startsWith("/") ? Path.of(xdg) : Path.of(System.getProperty("user.home"), ".cache");
        return base.resolve("tavoro").resolve("natives").toAbsolutePath();
    }

    private static boolean posix(Path p) {
        return p.getFileSystem().supportedFileAttributeViews().contains("unix");
    }

    private static java.nio.file.attribute.FileAttribute<?>[] ownerOnly(Path p) {
        if (!posix(p))
            return new java.nio.file.attribute.FileAttribute<?>[0];
        return new java.nio.file.attribute.FileAttribute<?>[] {
            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------"))};
    }

    /** p belongs to me and no one else may write it. */
    private static void checkPrivate(Path p, Me me) throws IOException {
        if (Files.isSymbolicLink(p))
            throw new IOException(p + " is a symbolic link");
        if (!me.owns(p))
            throw new IOException(p + " belongs to " + Files.getOwner(p, LinkOption.NOFOLLOW_LINKS) + ", not to "
                    + me.name());
        if (me.posix && (mode(p) & 0022) != 0)
            throw new IOException(p + " is writable by others (mode " + Integer.toOctalString(mode(p) & 0777) + ")");
    }

    /**
     * Nobody but me and the administrator can replace the folders above the
     * cache: each belongs to one of us, and is writable by others only with the
     * sticky bit.
     */
    private static void checkAncestors(Path p, Me me) throws IOException {
        if (!me.posix)
            return;
        for (Path a = p; a != null; a = a.getParent()) {
            Path real = a.toRealPath();
            if (!me.ownsOrRoot(real))
                throw new IOException(a + " belongs to " + Files.getOwner(real) + ", not to " + me.name());
            int mode = mode(real);
            if ((mode & 0022) != 0 && (mode & 01000) == 0)
                throw new IOException(a + " is writable by others (mode " + Integer.toOctalString(mode & 0777) + ")");
        }
    }

    private static int uid(Path p) throws IOException {
        return (Integer) Files.getAttribute(p, "unix:uid", LinkOption.NOFOLLOW_LINKS);
    }

    private static int mode(Path p) throws IOException {
        return (Integer) Files.getAttribute(p, "unix:mode", LinkOption.NOFOLLOW_LINKS);
    }

    private static String sha256(byte[] bytes) {
        try {
            StringBuilder s = new StringBuilder(64);
            for (byte b : MessageDigest.getInstance("SHA-256").digest(bytes))
                s.append(String.format("%02x", b));
            return s.toString();
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Removes a staging folder, which holds at most the file. */
    private static void delete(Path staging, String file) {
        try {
            Files.deleteIfExists(staging.resolve(file));
            Files.deleteIfExists(staging);
        } catch (IOException e) {
            // a leftover staging folder does no harm
        }
    }
}
