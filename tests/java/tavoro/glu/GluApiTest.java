package tavoro.glu;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

import tavoro.GLContext;
import tavoro.GLUEnum;
import tavoro.GLUFunc;
import tavoro.GLUFuncZekJNI;
import tavoro.GLUFuncZekJNInf;
import tavoro.test.Figures;
import tavoro.test.Signatures;
import tavoro.test.TestLibrary;

/** The GLU API against GLU's header: its constants and its functions. */
class GluApiTest {
    static final String HEADER = "/usr/include/GL/glu.h";

    static String header() throws Exception {
        return new String(Files.readAllBytes(Paths.get(HEADER)), "UTF-8");
    }

    @Test
    void everyHeaderConstantIsInGLUEnumWithItsValue() throws Exception {
        Map<String, String> expected = new LinkedHashMap<>();
        Matcher m = Pattern.compile("(?m)^#define\\s+(GLU_\\w+)\\s+(\\S+)\\s*$").matcher(header());
        while (m.find())
            expected.put(m.group(1), m.group(2));
        Map<String, Field> fields = new TreeMap<>();
        for (Field f : GLUEnum.class.getDeclaredFields())
            fields.put(f.getName(), f);
        assertEquals(new TreeSet<>(expected.keySet()), fields.keySet());
        for (Map.Entry<String, String> e : expected.entrySet()) {
            Field f = fields.get(e.getKey());
            if (e.getValue().matches("[0-9]+")) {
                assertEquals(int.class, f.getType(), e.getKey());
                assertEquals(Integer.parseInt(e.getValue()), f.getInt(null), e.getKey());
            } else {
                assertEquals(double.class, f.getType(), e.getKey());
                assertEquals(Double.parseDouble(e.getValue()), f.getDouble(null), e.getKey());
            }
        }
        // Spot checks by hand: an alias, a tessellator value, the one double.
        assertEquals(100103, GLUEnum.GLU_ERROR);
        assertEquals(GLUEnum.GLU_ERROR, GLUEnum.GLU_TESS_ERROR);
        assertEquals(100134, GLUEnum.GLU_TESS_WINDING_ABS_GEQ_TWO);
        assertEquals(1.0e150, GLUEnum.GLU_TESS_MAX_COORD);
    }

    @Test
    void gluFuncDeclaresEveryFunctionOfTheHeaderAndEveryNativeOfBothClasses() throws Exception {
        Set<String> declared = Signatures.of(GLUFunc.class, false);
        // Every function, a family's seven overloads each, and the two texts of the library.
        assertEquals(Figures.GLU_CLASS_NATIVES, declared.size());
        assertTrue(GLUEnum.class.isAssignableFrom(GLUFunc.class));
        for (Class<?> c : new Class<?>[] {GLUFuncZekJNI.class, GLUFuncZekJNInf.class}) {
            assertTrue(GLUFunc.class.isAssignableFrom(c), c.getName());
            assertEquals(declared, Signatures.of(c, true), c.getName());
        }
        Set<String> functions = new TreeSet<>();
        Matcher m = Pattern.compile("GLAPIENTRY\\s+(glu\\w+)\\s*\\(").matcher(header());
        while (m.find())
            functions.add(m.group(1));
        Set<String> names = new TreeSet<>();
        for (Method method : GLUFunc.class.getDeclaredMethods())
            if (method.getName().startsWith("glu"))
                names.add(method.getName());
        // The header's gluNurbsCallbackData and gluNurbsCallbackDataEXT have no natives.
        functions.removeAll(Set.of("gluNurbsCallbackData", "gluNurbsCallbackDataEXT"));
        assertEquals(functions, names);
    }

    @Test
    void aProgramAgainstGLUFuncRunsOnTheBuildUnderTest() {
        GLUFunc glu = (GLUFunc) TestLibrary.newGLU();
        assertTrue(GLContext.tvoFetchGLFunctions0("libGL.so.1", "libGLU.so.1", true, false, false));
        assertTrue(glu.gluGetString(GLUEnum.GLU_VERSION).startsWith("1.3"), glu.gluGetString(GLUEnum.GLU_VERSION));
        assertTrue(glu.gluCheckExtension("GLU_EXT_nurbs_tessellator".getBytes(),
                glu.gluGetString(GLUEnum.GLU_EXTENSIONS).getBytes()));
        double[] identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double[] x = new double[1], y = new double[1], z = new double[1];
        assertEquals(GLUEnum.GLU_TRUE, glu.gluUnProject(75, 12.5, 0.5, identity, identity, new int[] {0, 0, 100, 50},
                x, y, z));
        assertEquals(0.5, x[0], 1e-12);
        assertEquals(-0.5, y[0], 1e-12);
        assertEquals(0.0, z[0], 1e-12);
        // A family overload: with no GL context current the image natives are refused.
        assertThrows(IllegalStateException.class, () -> glu.gluBuild1DMipmaps(0x0DE0, 0x1908, -1, 0x1908, 0x1406,
                new float[16]));
    }
}
