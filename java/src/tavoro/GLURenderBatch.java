package tavoro;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.ConcurrentHashMap;

/**
 * Delivers a run of a tessellator's queued render callbacks (begin, vertex,
 * end, edge flag and their data forms) in one call from native code, which
 * has looked up each callback's registration. A callback from native code
 * costs several JNI calls; from this loop it costs a fresh array and a
 * method handle call.
 *
 * <p>The arrays of the run sit in one store: a callback gets a fresh copy of
 * its slice and what it leaves there goes back to the store, so a later
 * callback over the same native memory sees it, and native code copies the
 * store back when the run ends. After any callback that changed the
 * registrations or the current context the loop stops and native code looks
 * the rest up again.
 */
final class GLURenderBatch {
    private GLURenderBatch() {
    }

    /** Operands per queued callback: handle index, scalar, and two arrays as offset and length. */
    private static final int OPERANDS = 6;
    /** An offset for a fresh zero-filled array that is not copied back. */
    private static final int ZEROS = -1;
    /** An offset for an argument that is not passed. */
    private static final int NONE = -2;

    private static final MethodHandle INT_TO_BOOLEAN;

    static {
        try {
            INT_TO_BOOLEAN = MethodHandles.lookup().findStatic(GLURenderBatch.class, "toBoolean",
                    MethodType.methodType(boolean.class, int.class));
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private static boolean toBoolean(int value) {
        return value != 0;
    }

    /**
     * Handles by method and shape, shared by every registration of the
     * method: the VM compiles a handle of its own for each handle object
     * called often, so one per registration would compile again at every
     * registration.
     */
    private static final ClassValue<Map<List<Object>, Optional<MethodHandle>>> HANDLES = new ClassValue<>() {
        @Override
        protected Map<List<Object>, Optional<MethodHandle>> computeValue(Class<?> type) {
            return new ConcurrentHashMap<>();
        }
    };

    /**
     * The method of a registration as a handle of type (Object, int, Object,
     * Object)void, called with the receiver first: the scalar (when the kind
     * passes one) goes to the first parameter as an int or a boolean, the
     * arrays to the next ones, any further parameter gets zero or null and a
     * result is dropped. Null when the method cannot be reached this way
     * (then native code calls it).
     */
    static MethodHandle adapt(Method method, boolean withScalar, int arrays) {
        return HANDLES.get(method.getDeclaringClass())
                .computeIfAbsent(List.of(method, withScalar, arrays), k -> Optional.ofNullable(
                        make(method, withScalar, arrays)))
                .orElse(null);
    }

    private static MethodHandle make(Method method, boolean withScalar, int arrays) {
        try {
            method.setAccessible(true);
            MethodHandle h = MethodHandles.lookup().unreflect(method);
            h = h.asType(h.type().changeReturnType(void.class).changeParameterType(0, Object.class));
            Class<?>[] params = method.getParameterTypes();
            int passed = Math.min(params.length, (withScalar ? 1 : 0) + arrays);
            if (params.length > passed) {
                Object[] zeros = new Object[params.length - passed];
                for (int i = 0; i < zeros.length; i++) {
                    Class<?> c = params[passed + i];
                    zeros[i] = c.isPrimitive() ? Array.get(Array.newInstance(c, 1), 0) : null;
                }
                h = MethodHandles.insertArguments(h, 1 + passed, zeros);
            }
            int first = 0;
            if (withScalar && passed > 0) {
                if (params[0] == boolean.class)
                    h = MethodHandles.filterArguments(h, 1, INT_TO_BOOLEAN);
                else if (params[0] != int.class)
                    return null;
                first = 1;
            } else {
                h = MethodHandles.dropArguments(h, 1, int.class);
            }
            int given = passed - first;
            Class<?>[] canonical = new Class<?>[given + 2];
            canonical[0] = Object.class;
            canonical[1] = int.class;
            Arrays.fill(canonical, 2, canonical.length, Object.class);
            h = h.asType(MethodType.methodType(void.class, canonical));
            for (int i = given; i < 2; i++)
                h = MethodHandles.dropArguments(h, 2 + i, Object.class);
            return h;
        } catch (ReflectiveOperationException | RuntimeException e) {
            return null;
        }
    }

    /**
     * Calls the queued callbacks in order; returns how many have run, fewer
     * than count when one changed the registrations or the current context.
     * An exception of a callback leaves its arrays out of the store and ends
     * the run.
     */
    static int deliver(MethodHandle[] handles, Object[] receivers, int[] ops, int count, Object store,
            long generation, long context) throws Throwable {
        for (int i = 0; i < count; i++) {
            int o = i * OPERANDS;
            Object a0 = take(store, ops[o + 2], ops[o + 3]);
            Object a1 = take(store, ops[o + 4], ops[o + 5]);
            handles[ops[o]].invokeExact(receivers[ops[o]], ops[o + 1], a0, a1);
            give(a0, store, ops[o + 2], ops[o + 3]);
            give(a1, store, ops[o + 4], ops[o + 5]);
            if (!unchanged(generation, context))
                return i + 1;
        }
        return count;
    }

    private static Object take(Object store, int offset, int length) {
        if (offset == NONE)
            return null;
        if (store instanceof double[])
            return offset == ZEROS ? new double[length] : Arrays.copyOfRange((double[]) store, offset, offset + length);
        if (store instanceof float[])
            return offset == ZEROS ? new float[length] : Arrays.copyOfRange((float[]) store, offset, offset + length);
        if (store instanceof int[])
            return offset == ZEROS ? new int[length] : Arrays.copyOfRange((int[]) store, offset, offset + length);
        Object a = Array.newInstance(store.getClass().getComponentType(), length);
        if (offset != ZEROS)
            System.arraycopy(store, offset, a, 0, length);
        return a;
    }

    private static void give(Object array, Object store, int offset, int length) {
        if (offset >= 0)
            System.arraycopy(array, 0, store, offset, length);
    }

    /** Whether the registrations and the calling thread's current context are still those given. */
    private static native boolean unchanged(long generation, long context);
}
