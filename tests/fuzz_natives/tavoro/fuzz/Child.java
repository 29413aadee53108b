package tavoro.fuzz;

import java.io.BufferedReader;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.FileReader;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.TreeMap;

import tavoro.GL46;
import tavoro.GLCapabilities;
import tavoro.GLContext;
import tavoro.GLEnum;
import tavoro.Natives;

/**
 * One JVM of a campaign: loads a build, opens an offscreen context and makes
 * random calls (or replays a log's calls). Each call is written to standard
 * output before it is made, unbuffered, so that the VM's own warnings and a
 * crash report follow the call that caused them. Exit status 3: a guard was
 * written.
 *
 * <p>Arguments: {@code --build tst|nf --registry gl.xml [--seed N] [--calls N]
 * [--leave-out FILE] [--replay LOG]}.
 */
public final class Child {
    private static final FileOutputStream OUT = new FileOutputStream(FileDescriptor.out);

    /** Exceptions a native may throw at misuse; any other is a finding. */
    private static final Set<String> EXPECTED = Set.of("java.lang.NullPointerException",
        "java.lang.ArrayIndexOutOfBoundsException", "java.lang.IndexOutOfBoundsException",
        "java.lang.IllegalArgumentException", "java.lang.IllegalStateException",
        "java.lang.UnsupportedOperationException", "java.nio.ReadOnlyBufferException",
        "java.nio.BufferOverflowException", "java.nio.BufferUnderflowException",
        "tavoro.GLException", "tavoro.fuzz.Args$ListenerThrew");

    /**
     * Commands whose work grows with their integer arguments (vertices
     * drawn, mesh points evaluated, lists called): they draw small ones, so
     * that a campaign's time goes to many calls, not one long draw.
     */
    private static final java.util.regex.Pattern BOUNDED = java.util.regex.Pattern.compile(
        "gl(Multi)?(Mode)?Draw.*|glArrayElement.*|glEvalMesh.*|glEvalPoint.*|glCallList.*|glDispatchCompute.*"
            + "|glRect.*|glMapGrid.*|glBitmap.*|glCopyPixels|glDrawPixels|glAccum|glPointSize|glLineWidth"
            + "|glTex(ture)?(Sub)?Image.*|glTex(ture)?Storage.*|glCopyTex.*|glBufferData.*|glBufferStorage.*"
            + "|glNamedBufferData.*|glNamedBufferStorage.*|glRenderbufferStorage.*|glNamedRenderbufferStorage.*"
            + "|glBlitFramebuffer.*|glBlitNamedFramebuffer.*|glReadPixels|glReadnPixels.*|glViewport.*|glScissor.*"
            + "|glCopyImageSubData.*|glClearTex.*|glGenerate.*Mipmap.*|glMultiTexImage.*|glMultiTexSubImage.*"
            + "|glCompressed.*|glResize.*|glDeformationMap.*|glConvolution.*|glColorTable.*|glHistogram.*"
            + "|glGen.*|glDelete.*|glCreate.*|glIsList|glListBase"
            + "|gluCylinder|gluSphere|gluDisk|gluPartialDisk|gluBuild.*Mipmap.*|gluScaleImage");
    /** Draws: their first integer is a mode, the others count vertices, instances or primitives. */
    private static final java.util.regex.Pattern DRAWS = java.util.regex.Pattern.compile(
        "gl(Multi)?(Mode)?Draw.*|glArrayElement.*|glEvalMesh.*|glEvalPoint.*|glCallList.*|glDispatchCompute.*");
    /** Commands whose integers are counts of objects made or deleted, never enums. */
    private static final java.util.regex.Pattern COUNTS = java.util.regex.Pattern.compile(
        "glGen.*|glDelete.*|glCreate.*|gluCylinder|gluSphere|gluDisk|gluPartialDisk");

    private Child() {}

    /**
     * Runs the calls.
     *
     * @param argv the options above
     * @throws Exception when the build, the registry or the log cannot be read
     */
    public static void main(String[] argv) throws Exception {
        Map<String, String> opt = new HashMap<>();
        for (int i = 0; i + 1 < argv.length; i += 2)
            opt.put(argv[i].substring(2), argv[i + 1]);
        boolean plain = opt.get("build").equals("nf");
        Natives.load(plain ? "TavoroZekTvoJNI13nf" : "TavoroZekTvoJNI13tst");
        if (!GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", false, false, false))
            throw new IllegalStateException("no GL library");
        GLContext ctx = new GLContext(64, 64, new GLCapabilities());
        if (!ctx.open())
            throw new IllegalStateException("no GL context");
        GLContext.tvoFetchGLFunctions0(null, null, false, true, false);

        Map<String, Object> targets = new HashMap<>();
        targets.put("GL46", new GL46());
        String glName = plain ? "tavoro.GLFuncZekJNInf" : "tavoro.GLFuncZekJNI";
        String gluName = plain ? "tavoro.GLUFuncZekJNInf" : "tavoro.GLUFuncZekJNI";
        targets.put("GL", Class.forName(glName).getConstructor().newInstance());
        targets.put("GLU", Class.forName(gluName).getConstructor().newInstance());

        if (opt.containsKey("replay")) {
            replay(new File(opt.get("replay")), targets);
            return;
        }
        GL46 gl = (GL46) targets.get("GL46");
        int version = contextVersion(gl.glGetString(GL46.GL_VERSION));
        Set<String> advertised = new HashSet<>();
        int[] n = new int[1];
        gl.glGetIntegerv(GL46.GL_NUM_EXTENSIONS, n);
        for (int i = 0; i < n[0]; i++)
            advertised.add(gl.glGetStringi(GL46.GL_EXTENSIONS, i));
        Set<String> leftOut = leftOut(opt.get("leave-out"));
        List<Class<?>> classes = List.of(GL46.class, Class.forName(glName), Class.forName(gluName));
        List<Method> methods = new Commands(new File(opt.get("registry"))).callable(classes, version, advertised,
            leftOut);
        run(methods, targets, new Random(Long.parseLong(opt.getOrDefault("seed", "1"))),
            Long.parseLong(opt.getOrDefault("calls", "10000")));
    }

    private static int contextVersion(String text) {
        String[] p = text.split("[. ]");
        return Integer.parseInt(p[0]) * 10 + Integer.parseInt(p[1]);
    }

    /** Names in the file's first column (the rest of a line says why), none when there is no file. */
    static Set<String> leftOut(String file) throws IOException {
        Set<String> out = new HashSet<>();
        if (file == null)
            return out;
        try (BufferedReader r = new BufferedReader(new FileReader(file, StandardCharsets.UTF_8))) {
            for (String line; (line = r.readLine()) != null;) {
                line = line.strip();
                if (!line.isEmpty() && !line.startsWith("#"))
                    out.add(line.split("\\s+")[0]);
            }
        }
        return out;
    }

    private static int[] enums() {
        List<Integer> v = new ArrayList<>();
        for (java.lang.reflect.Field f : GLEnum.class.getFields())
            if (f.getType() == int.class && Modifier.isStatic(f.getModifiers()))
                try {
                    v.add(f.getInt(null));
                } catch (IllegalAccessException e) {
                    throw new IllegalStateException(e);
                }
        int[] a = new int[v.size()];
        for (int i = 0; i < a.length; i++)
            a[i] = v.get(i);
        return a;
    }

    private static String owner(Method m) {
        String c = m.getDeclaringClass().getSimpleName();
        return c.equals("GL46") ? "GL46" : c.startsWith("GLU") ? "GLU" : "GL";
    }

    private static String signature(Method m) {
        StringBuilder b = new StringBuilder();
        for (Class<?> p : m.getParameterTypes())
            b.append(b.length() == 0 ? "" : ",").append(p.getName());
        return b.length() == 0 ? "-" : b.toString();
    }

    private static void run(List<Method> methods, Map<String, Object> targets, Random random, long calls)
        throws IOException {
        Args args = new Args(random, enums());
        Map<String, Integer> thrown = new TreeMap<>();
        say("METHODS\t" + methods.size());
        for (long seq = 0; seq < calls; seq++) {
            Method m = methods.get(random.nextInt(methods.size()));
            Class<?>[] types = m.getParameterTypes();
            String[] d = new String[types.length];
            for (int i = 0; i < types.length; i++) {
                boolean bounded = BOUNDED.matcher(m.getName()).matches();
                boolean counts = COUNTS.matcher(m.getName()).matches() || (i > 0 && DRAWS.matcher(m.getName()).matches());
                d[i] = i > 0 && types[i] == int.class && types[i - 1].isArray()
                    && !types[i - 1].getComponentType().isArray() ? args.drawAfterArray(bounded, counts)
                    : args.draw(types[i], bounded, counts);
            }
            String t = call(seq, owner(m), m, d, targets, args);
            if (t != null)
                thrown.merge(t, 1, Integer::sum);
        }
        say("DONE\t" + calls + "\t" + thrown);
    }

    /** Makes one logged call; returns the simple name of what it threw, or null. */
    private static String call(long seq, String owner, Method m, String[] d, Map<String, Object> targets,
        Args args) throws IOException {
        Class<?>[] types = m.getParameterTypes();
        StringBuilder line = new StringBuilder("CALL\t").append(seq).append('\t').append(owner).append('\t')
            .append(m.getName()).append('\t').append(signature(m)).append('\t');
        for (int i = 0; i < d.length; i++)
            line.append(i == 0 ? "" : " ").append(d[i]);
        Args.Made[] made = new Args.Made[d.length];
        Object[] values = new Object[d.length];
        for (int i = 0; i < d.length; i++) {
            made[i] = Args.make(d[i], types[i]);
            values[i] = made[i].value;
        }
        say(line.toString());
        String threw = null;
        try {
            args.noteResult(m.invoke(targets.get(owner), values));
        } catch (InvocationTargetException e) {
            Throwable c = e.getCause();
            threw = c.getClass().getSimpleName();
            if (!EXPECTED.contains(c.getClass().getName()))
                say("UNEXPECTED\t" + seq + "\t" + c.getClass().getName() + "\t" + String.valueOf(c.getMessage())
                    .replace('\n', ' '));
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
        for (int i = 0; i < made.length; i++) {
            String hit = Args.guardsHold(made[i]);
            if (hit != null) {
                say("SENTINEL\t" + seq + "\targument " + i + ": " + hit);
                System.exit(3);
            }
        }
        return threw;
    }

    /** Makes the calls of a log again, in its order. */
    private static void replay(File log, Map<String, Object> targets) throws Exception {
        Map<String, Method> bySignature = new HashMap<>();
        for (Object t : targets.values())
            for (Method m : t.getClass().getMethods())
                bySignature.put(owner(m) + "\t" + m.getName() + "\t" + signature(m), m);
        Args args = new Args(new Random(0), new int[] {0});
        try (BufferedReader r = new BufferedReader(new FileReader(log, StandardCharsets.UTF_8))) {
            for (String line; (line = r.readLine()) != null;) {
                String[] f = line.split("\t", -1);
                if (!f[0].equals("CALL"))
                    continue;
                Method m = bySignature.get(f[2] + "\t" + f[3] + "\t" + f[4]);
                String[] d = f[5].isEmpty() ? new String[0] : f[5].split(" ");
                call(Long.parseLong(f[1]), f[2], m, d, targets, args);
            }
        }
        say("DONE\treplay");
    }

    private static void say(String line) throws IOException {
        OUT.write((line + "\n").getBytes(StandardCharsets.UTF_8));
    }
}
