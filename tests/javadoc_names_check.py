#!/usr/bin/env python3
"""Holds the generated javadoc of the GL and GLU interfaces to the methods it
describes: every lower-case name it shows in {@code ...} is a parameter of the
method, a GL or GLU function or a Java type; and every method of GLFunc and
GLUFunc is documented (as many as the generator's figures count).

    javadoc_names_check.py FIGURES.json GLFunc.java [GLUFunc.java]

Descriptions are put together from rules (array sizes, untyped data), and a
rule's text may name a parameter that a function calls differently.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import surface_figures  # noqa: E402

METHOD = re.compile(r'/\*\*((?:(?!\*/).)*)\*/\s*(?:@\w+\s*)*[\w\[\]<>]+ (\w+)\(([^)]*)\);', re.S)
CODE = re.compile(r'\{@code ([^{}]*)\}')
NAME = re.compile(r'[a-z][A-Za-z0-9_]*$')
JAVA_TYPES = {'boolean', 'byte', 'short', 'int', 'long', 'float', 'double', 'void'}


def problems(text, path):
    found = []
    for doc, method, params in METHOD.findall(text):
        names = {p.split()[-1] for p in params.split(',') if p.strip()}
        # The @param lines carry the C declaration: its C name counts as well.
        names |= set(re.findall(r'@param (\w+)', doc))
        for shown in CODE.findall(doc):
            if not NAME.match(shown) or shown in JAVA_TYPES or shown.startswith('gl'):
                continue
            if shown not in names:
                found.append('%s: %s: {@code %s} is not one of its parameters' % (path, method, shown))
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    figures = surface_figures.read(sys.argv[1])
    want = {'GLFunc.java': figures['gl_class_natives'], 'GLUFunc.java': figures['glu_class_natives']}
    out, methods = [], 0
    for path in sys.argv[2:]:
        text = open(path).read()
        found = len(METHOD.findall(text))
        methods += found
        out += problems(text, path)
        name = os.path.basename(path)
        if name in want and found != want[name]:
            out.append('%s: %d documented methods, %d natives (or the pattern no longer matches)' % (
                name, found, want[name]))
    for line in out[:40]:
        print('FAIL: ' + line)
    print('%d documented methods, %d problems' % (methods, len(out)))
    return 1 if out else 0


if __name__ == '__main__':
    sys.exit(main())
