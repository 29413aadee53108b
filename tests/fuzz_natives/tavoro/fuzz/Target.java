package tavoro.fuzz;

/**
 * A target of GLU callback registrations: methods named {@code cb} of the
 * signatures the grammar's strings name; one made to throw does so from each.
 */
public final class Target {
    private final boolean throwing;

    Target(boolean throwing) {
        this.throwing = throwing;
    }

    private void hear() {
        if (throwing)
            throw new Args.ListenerThrew();
    }

    /** A callback without arguments. */
    public void cb() {
        hear();
    }

    /** A callback with an int (begin, edge flag, error). */
    public void cb(int i) {
        hear();
    }

    /** A callback with an array (vertex, normal). */
    public void cb(double[] d) {
        hear();
    }

    /** A callback with an array and an int. */
    public void cb(double[] d, int i) {
        hear();
    }

    /** A callback with the combine callback's arrays. */
    public void cb(double[] a, double[] b, float[] c, float[] d) {
        hear();
    }

    /** A callback with an object. */
    public void cb(Object o) {
        hear();
    }
}
