package tavoro.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.lang.reflect.Field;
import java.math.BigInteger;
import java.lang.reflect.Method;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;

import javax.xml.parsers.DocumentBuilderFactory;

import org.junit.jupiter.api.Test;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

import tavoro.DebugGL;
import tavoro.GLEnum;
import tavoro.GLFunc;
import tavoro.GLFuncZekJNI;
import tavoro.GLFuncZekJNInf;
import tavoro.test.Figures;
import tavoro.test.GLShapes;
import tavoro.test.Signatures;

/** The Java API against its sources: the registry's constants and the catalogue's natives. */
class JavaApiTest {
    /** Every enum that a GL feature or an extension supported by GL requires, with its registry value. */
    static Map<String, BigInteger> registryEnums() throws Exception {
        Document doc = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(new File(System.getProperty("tavoro.registry")));
        Set<String> wanted = new HashSet<>();
        NodeList features = doc.getElementsByTagName("feature");
        for (int i = 0; i < features.getLength(); i++) {
            Element f = (Element) features.item(i);
            if (f.getAttribute("api").equals("gl"))
                required(f, wanted);
        }
        NodeList exts = doc.getElementsByTagName("extension");
        for (int i = 0; i < exts.getLength(); i++) {
            Element x = (Element) exts.item(i);
            Set<String> supported = Set.of(x.getAttribute("supported").split("\\|"));
            if (supported.contains("gl") || supported.contains("glcore"))
                required(x, wanted);
        }
        Map<String, BigInteger> out = new LinkedHashMap<>();
        NodeList enums = doc.getElementsByTagName("enum");
        for (int i = 0; i < enums.getLength(); i++) {
            Element e = (Element) enums.item(i);
            String api = e.getAttribute("api");
            if (!e.hasAttribute("value") || !(api.isEmpty() || api.equals("gl")) || !wanted.contains(e.getAttribute("name")))
                continue;
            String v = e.getAttribute("value");
            out.putIfAbsent(e.getAttribute("name"), v.startsWith("0x") ? new BigInteger(v.substring(2), 16)
                    : new BigInteger(v));
        }
        return out;
    }

    private static void required(Element parent, Set<String> into) {
        NodeList reqs = parent.getElementsByTagName("require");
        for (int i = 0; i < reqs.getLength(); i++) {
            Element r = (Element) reqs.item(i);
            String api = r.getAttribute("api");
            if (!(api.isEmpty() || api.equals("gl") || api.equals("glcore")))
                continue;
            NodeList es = r.getElementsByTagName("enum");
            for (int j = 0; j < es.getLength(); j++)
                into.add(((Element) es.item(j)).getAttribute("name"));
        }
    }

    @Test
    void everyRegistryEnumIsInGLEnumWithItsValue() throws Exception {
        Map<String, BigInteger> expected = registryEnums();
        Map<String, Field> fields = new TreeMap<>();
        for (Field f : GLEnum.class.getDeclaredFields())
            fields.put(f.getName(), f);
        assertEquals(new TreeSet<>(expected.keySet()), fields.keySet());
        for (Map.Entry<String, BigInteger> e : expected.entrySet()) {
            Field f = fields.get(e.getKey());
            BigInteger v = e.getValue();
            boolean fits = v.compareTo(BigInteger.valueOf(Integer.MIN_VALUE)) >= 0
                    && v.compareTo(BigInteger.valueOf(0xFFFFFFFFL)) <= 0;
            assertEquals(fits ? int.class : long.class, f.getType(), e.getKey());
            if (fits)
                assertEquals(v.intValue(), f.getInt(null), e.getKey());
            else
                assertEquals(v.longValue(), f.getLong(null), e.getKey());
        }
        // Spot checks by hand, one per kind of value.
        assertEquals(0x0004, GLEnum.GL_TRIANGLES);
        assertEquals(0x0BA6, GLEnum.GL_MODELVIEW_MATRIX);
        assertEquals(-1, GLEnum.GL_INVALID_INDEX);
        assertEquals(-2, GLEnum.GL_NEXT_BUFFER_NV);
        assertEquals(-1L, GLEnum.GL_TIMEOUT_IGNORED);
    }

    @Test
    void glFuncDeclaresEveryNativeOfBothBuildsAndTheCatalogue() {
        Set<String> declared = Signatures.of(GLFunc.class, false);
        assertEquals(Figures.GL_CLASS_NATIVES, declared.size());
        for (Class<?> c : new Class<?>[] {GLFuncZekJNI.class, GLFuncZekJNInf.class}) {
            assertTrue(GLFunc.class.isAssignableFrom(c), c.getName());
            assertEquals(declared, Signatures.of(c, true), c.getName());
        }
        Set<String> names = new HashSet<>();
        for (Method m : GLFunc.class.getDeclaredMethods())
            names.add(m.getName());
        for (String function : GLShapes.SHAPES.keySet())
            assertTrue(names.contains(function), function);
        assertEquals(declared, Signatures.of(DebugGL.class, false).stream().filter(declared::contains)
                .collect(java.util.stream.Collectors.toCollection(TreeSet::new)));
    }
}
