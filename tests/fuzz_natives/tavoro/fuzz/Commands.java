package tavoro.fuzz;

import java.io.File;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

import javax.xml.parsers.SAXParserFactory;

import org.xml.sax.Attributes;
import org.xml.sax.helpers.DefaultHandler;

/**
 * The methods a campaign calls: the public methods of GL46 and of the build's
 * GL and GLU classes whose command is of a GL version up to 4.5 (and up to the
 * context's) or of an extension the context advertises, as the registry
 * says; GLU's are all called.
 */
final class Commands {
    /** Lowest GL version (major * 10 + minor) that has each command. */
    private final Map<String, Integer> versions = new HashMap<>();
    /** The extensions that have each command. */
    private final Map<String, List<String>> extensions = new HashMap<>();

    Commands(File registry) throws Exception {
        SAXParserFactory.newInstance().newSAXParser().parse(registry, new DefaultHandler() {
            Integer version;
            String extension;
            boolean inCommands;

            @Override
            public void startElement(String uri, String local, String name, Attributes a) {
                if (name.equals("commands"))
                    inCommands = true;
                else if (name.equals("feature") && "gl".equals(a.getValue("api"))) {
                    String[] n = a.getValue("number").split("\\.");
                    version = Integer.parseInt(n[0]) * 10 + Integer.parseInt(n[1]);
                } else if (name.equals("extension")) {
                    String s = a.getValue("supported");
                    extension = s != null && ("|" + s + "|").matches(".*\\|gl(core)?\\|.*") ? a.getValue("name") : null;
                } else if (name.equals("command") && !inCommands && a.getValue("name") != null) {
                    String c = a.getValue("name");
                    if (version != null)
                        versions.merge(c, version, Math::min);
                    else if (extension != null)
                        extensions.computeIfAbsent(c, k -> new ArrayList<>()).add(extension);
                }
            }

            @Override
            public void endElement(String uri, String local, String name) {
                if (name.equals("commands"))
                    inCommands = false;
                else if (name.equals("feature"))
                    version = null;
                else if (name.equals("extension"))
                    extension = null;
            }
        });
    }

    /** Whether a context of this version with these extensions offers the command. */
    boolean offered(String command, int contextVersion, Set<String> advertised) {
        Integer v = versions.get(command);
        if (v != null && v <= Math.min(45, contextVersion))
            return true;
        for (String e : extensions.getOrDefault(command, List.of()))
            if (advertised.contains(e))
                return true;
        return false;
    }

    /** Whether a name is left out: named, or starting with a name that ends in {@code *}. */
    static boolean leftOut(String name, Set<String> leftOut) {
        if (leftOut.contains(name))
            return true;
        for (String p : leftOut)
            if (p.endsWith("*") && name.startsWith(p.substring(0, p.length() - 1)))
                return true;
        return false;
    }

    /**
     * The callable methods of the classes, in a fixed order: GLU's all, GL's
     * those the context offers, none of the names left out.
     */
    List<Method> callable(List<Class<?>> classes, int contextVersion, Set<String> advertised, Set<String> leftOut) {
        List<Method> out = new ArrayList<>();
        Set<String> seen = new HashSet<>();
        for (Class<?> c : classes)
            for (Method m : c.getMethods()) {
                if (m.getDeclaringClass() == Object.class || Modifier.isStatic(m.getModifiers()))
                    continue;
                String n = m.getName();
                if (leftOut(n, leftOut) || !seen.add(c.getName() + " " + m))
                    continue;
                if (n.startsWith("glu") || (n.startsWith("gl") && offered(n, contextVersion, advertised)))
                    out.add(m);
            }
        out.sort(Comparator.comparing(m -> m.getDeclaringClass().getName() + " " + m.toString()));
        return out;
    }
}
