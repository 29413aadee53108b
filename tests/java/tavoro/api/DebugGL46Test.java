package tavoro.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.TreeSet;

import org.junit.jupiter.api.Test;

import tavoro.DebugGL46;
import tavoro.GL46;
import tavoro.GLContext;
import tavoro.GLException;
import tavoro.test.FakeGL;
import tavoro.test.TestLibrary;

/** DebugGL46 against GL46's methods, and its checks on the recording fake GL. */
class DebugGL46Test {
    @Test
    void everyPublicMethodOfGL46IsOverridden() {
        TreeSet<String> missing = new TreeSet<>();
        int seen = 0;
        for (Method m : GL46.class.getDeclaredMethods()) {
            if (!Modifier.isPublic(m.getModifiers()) || Modifier.isStatic(m.getModifiers()))
                continue;
            seen++;
            try {
                DebugGL46.class.getDeclaredMethod(m.getName(), m.getParameterTypes());
            } catch (NoSuchMethodException e) {
                missing.add(m.toString());
            }
        }
        assertEquals(new TreeSet<String>(), missing, "calls that would go unchecked");
        assertTrue(seen > 6000, seen + " methods");
    }

    @Test
    void eachCallIsCheckedUnderItsOwnName() {
        TestLibrary.load();
        String fake = FakeGL.load();
        GLContext.tvoFetchGLFunctions0(fake, fake, true, false, false);
        FakeGL.reset();
        DebugGL46 debug = new DebugGL46(new GL46());
        debug.glBindBuffer(GL46.GL_ARRAY_BUFFER, 5);
        assertTrue(FakeGL.setResult("glGetError", GL46.GL_INVALID_ENUM));
        GLException e = assertThrows(GLException.class, () -> debug.glBindBuffer(GL46.GL_ARRAY_BUFFER, 5));
        assertEquals("glBindBuffer: GL_INVALID_ENUM (0x0500)", e.getMessage());
        assertEquals("glGetInteger", assertThrows(GLException.class,
            () -> debug.glGetInteger(GL46.GL_MAX_TEXTURE_SIZE)).getFunction());
        assertEquals("glGenBuffers", assertThrows(GLException.class, debug::glGenBuffers).getFunction());
        assertEquals("glClearColor", assertThrows(GLException.class,
            () -> debug.glClearColor(0, 0, 0, 0)).getFunction(), "a GLFunc method");
        // Inside glBegin/glEnd the check waits for glEnd; glGetError itself is not checked.
        debug.glBegin(GL46.GL_POINTS);
        debug.glVertex2f(0, 0);
        assertEquals("glEnd", assertThrows(GLException.class, debug::glEnd).getFunction());
        assertEquals(GL46.GL_INVALID_ENUM, debug.glGetError());
        FakeGL.setResult("glGetError", 0);
        assertTrue(debug.isAvailable("glBindBuffer"));
    }
}
