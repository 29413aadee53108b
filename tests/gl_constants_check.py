#!/usr/bin/env python3
"""Compares the values of src/platform/gl_constants.h with the GL registry.

    gl_constants_check.py HEADER GL_XML
"""
import re
import sys
import xml.etree.ElementTree as ET


def registry(path):
    values = {}
    for enums in ET.parse(path).getroot().iter('enums'):
        for e in enums.findall('enum'):
            if e.get('api') in (None, 'gl'):
                values.setdefault(e.get('name'), int(e.get('value'), 0))
    return values


def main():
    header, gl_xml = sys.argv[1:3]
    with open(header) as f:
        defines = re.findall(r'^#define (GL_\w+) (\S+)$', f.read(), re.M)
    known = registry(gl_xml)
    problems = []
    if not defines:
        problems.append('no GL_ definitions read from %s' % header)
    for name, value in defines:
        if name not in known:
            problems.append('%s is not in the registry' % name)
        elif int(value, 0) != known[name]:
            problems.append('%s is %s, the registry says 0x%04X' % (name, value, known[name]))
    print('%d GL constants checked' % len(defines))
    for p in problems:
        print('FAIL: ' + p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
