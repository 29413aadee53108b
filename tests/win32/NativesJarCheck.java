import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;

import tavoro.Natives;

/**
 * Checks a Windows natives jar against the DLLs it was made of, the way
 * tavoro.Natives reads it: run with the os.name and os.arch of a Windows JVM
 * and the jar on the class path, each DLL must be the resource
 * tavoro/natives/&lt;Natives.platform()&gt;/&lt;name&gt;.dll, beside a .sha256 that
 * matches it, and the jar must hold nothing else.
 *
 * <pre>java -Dos.name="Windows 10" -Dos.arch=amd64|x86 -cp CLASSES:JAR NativesJarCheck JAR DLL...</pre>
 */
public final class NativesJarCheck {
    private NativesJarCheck() {
    }

    /**
     * Runs the check.
     *
     * @param args the jar, then the DLLs
     * @throws Exception on a read error
     */
    public static void main(String[] args) throws Exception {
        String platform = Natives.platform();
        List<String> problems = new ArrayList<>();
        Set<String> want = new TreeSet<>();
        for (String dll : Arrays.copyOfRange(args, 1, args.length)) {
            Path path = Path.of(dll);
            // System.mapLibraryName on Windows: the bare name with .dll.
            String entry = "tavoro/natives/" + platform + "/" + path.getFileName();
            want.add(entry);
            want.add(entry + ".sha256");
            byte[] bytes = resource(entry);
            byte[] sum = resource(entry + ".sha256");
            if (bytes == null || sum == null) {
                problems.add(entry + " or its .sha256 is not on the class path");
                continue;
            }
            if (!Arrays.equals(bytes, Files.readAllBytes(path)))
                problems.add(entry + " differs from " + dll);
            String hex = HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
            if (!new String(sum, StandardCharsets.US_ASCII).trim().equals(hex))
                problems.add(entry + ".sha256 does not match the library");
        }
        Set<String> held = new TreeSet<>();
        try (JarFile jar = new JarFile(args[0])) {
            for (JarEntry e : (Iterable<JarEntry>) jar.stream()::iterator)
                if (!e.isDirectory() && !e.getName().startsWith("META-INF/"))
                    held.add(e.getName());
        }
        if (!held.equals(want))
            problems.add("the jar holds " + held + ", expected " + want);
        System.out.println(args[0] + ": " + platform + ", " + (args.length - 1) + " libraries");
        for (String p : problems)
            System.out.println("FAIL: " + p);
        System.exit(problems.isEmpty() ? 0 : 1);
    }

    private static byte[] resource(String entry) throws Exception {
        try (InputStream in = NativesJarCheck.class.getClassLoader().getResourceAsStream(entry)) {
            return in == null ? null : in.readAllBytes();
        }
    }
}
