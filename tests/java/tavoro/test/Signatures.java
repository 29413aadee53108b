package tavoro.test;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.Set;
import java.util.TreeSet;

/** The methods a class declares, as comparable text. */
public final class Signatures {
    private Signatures() {}

    /** name[parameter types]return type of each declared method, or of its natives only. */
    public static Set<String> of(Class<?> c, boolean nativesOnly) {
        Set<String> out = new TreeSet<>();
        for (Method m : c.getDeclaredMethods())
            if (!nativesOnly || Modifier.isNative(m.getModifiers()))
                out.add(m.getName() + Arrays.toString(m.getParameterTypes()) + m.getReturnType().getName());
        return out;
    }
}
