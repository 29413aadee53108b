#!/usr/bin/env python3
"""Checks that no two public methods of GL46 clash or make a call ambiguous.

    overloads_check.py GL46.java

Every public method of the generated class is read (as DebugGL46's
generator reads them), so forms any module adds are held to the rule; a
fixture first shows that the check finds each kind of fault."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'generator'))
import debug46  # noqa: E402
import derived_forms  # noqa: E402

FIXTURE = [
    # One erasure twice.
    ([('f', ['int', 'float[]']), ('f', ['int', 'float[]'])], ['f(int, float[]) twice']),
    # Each applicable to f(1, 2), neither the more specific.
    ([('f', ['int', 'long']), ('f', ['long', 'int'])], ['f(int, long) and f(long, int)']),
    ([('f', ['java.nio.FloatBuffer', 'long']), ('f', ['java.nio.Buffer', 'int'])],
     ['f(java.nio.Buffer, int) and f(java.nio.FloatBuffer, long)']),
    # Ordered by specificity, or never both applicable: fine.
    ([('f', ['int', 'String']), ('f', ['int', 'CharSequence'])], []),
    ([('f', ['int', 'java.nio.FloatBuffer']), ('f', ['int', 'java.nio.Buffer'])], []),
    ([('f', ['int', 'long', 'int']), ('f', ['int', 'float[]', 'int'])], []),
    ([('f', ['int', 'CharSequence...']), ('f', ['int', 'int', 'String[]', 'int[]'])], []),
    ([('f', ['int', 'int[]']), ('f', ['int', 'java.nio.Buffer'])], []),
]


def main():
    for sigs, want in FIXTURE:
        got = derived_forms.overload_faults(sigs)
        if got != want:
            print('FAIL: fixture %s: found %s, not %s' % (sigs, got, want))
            return 1
    with open(sys.argv[1]) as f:
        methods = debug46.methods(f.read())
    faults = derived_forms.overload_faults([(name, [t for t, _ in params]) for _, name, params in methods])
    for fault in faults:
        print('FAIL: GL46: %s' % fault)
    print('%d public methods of GL46, %d faults' % (len(methods), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
