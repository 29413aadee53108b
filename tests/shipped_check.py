#!/usr/bin/env python3
"""Checks that the shipped libraries carry no debug info and that a crash in
them can still be read: each library has no .debug sections and a debuglink
naming <file>.debug beside it; that file has the debug info and the symbol
table, and addr2line given the stripped library finds a source line through
the link; the -debug jar holds exactly those files.

    shipped_check.py TOOL_PREFIX DEBUG_JAR PLATFORM LIBRARY...

TOOL_PREFIX is prepended to objdump, nm and addr2line ('' on Linux,
'i686-w64-mingw32-' for the 32-bit DLLs)."""
import os
import re
import subprocess
import sys
import zipfile

# A native every build exports; only its address is read, from the .debug file.
PROBE = 'Java_tavoro_GLContext_tvoFetchGLFunctions0'


def tool(prefix, name, *args):
    return subprocess.run([prefix + name, *args], capture_output=True, text=True, check=True).stdout


def sections(prefix, path):
    names = []
    for line in tool(prefix, 'objdump', '-h', path).splitlines():
        f = line.split()
        if len(f) > 2 and f[0].isdigit():
            names.append(f[1])
    return names


def debuglink(prefix, path):
    """The file name in .gnu_debuglink (zero-terminated, then padding and a CRC)."""
    data = bytearray()
    for line in tool(prefix, 'objdump', '-s', '-j', '.gnu_debuglink', path).splitlines():
        m = re.match(r'^ [0-9a-f]+ ((?:[0-9a-f]{2,8} ?){1,4})', line)
        if m:
            data += bytes.fromhex(m.group(1).replace(' ', ''))
    return data.split(b'\0', 1)[0].decode('ascii', 'replace')


def check(prefix, lib, jar_entries, platform):
    problems = []
    name = os.path.basename(lib)
    debug = lib + '.debug'
    have = sections(prefix, lib)
    carried = [s for s in have if s.startswith(('.debug', '.zdebug'))]
    if carried:
        problems.append('%s still carries %s' % (name, ', '.join(carried)))
    if '.gnu_debuglink' not in have:
        problems.append('%s has no .gnu_debuglink' % name)
    elif debuglink(prefix, lib) != name + '.debug':
        problems.append('%s links to %r, not %s.debug' % (name, debuglink(prefix, lib), name))
    if not os.path.isfile(debug):
        return problems + ['%s is missing' % debug]
    if '.debug_info' not in sections(prefix, debug):
        problems.append('%s has no .debug_info' % debug)
    address = None
    for line in tool(prefix, 'nm', debug).splitlines():
        f = line.split()
        # 32-bit Windows decorates the stdcall name: _NAME@bytes.
        if len(f) == 3 and f[1] == 'T' and re.fullmatch(r'_?%s(@\d+)?' % PROBE, f[2]):
            address = f[0]
    if address is None:
        problems.append('%s has no symbol %s' % (debug, PROBE))
    else:
        where = tool(prefix, 'addr2line', '-f', '-e', lib, '0x' + address).splitlines()
        if len(where) < 2 or PROBE not in where[0] or not re.search(r'/src/.+\.cpp:\d+', where[1]):
            problems.append('addr2line on %s at 0x%s says %s' % (name, address, where))
    entry = 'tavoro/natives/%s/%s.debug' % (platform, name)
    if entry not in jar_entries:
        problems.append('the debug jar has no %s' % entry)
    else:
        with open(debug, 'rb') as f:
            if jar_entries[entry] != f.read():
                problems.append('%s in the debug jar differs from %s' % (entry, debug))
    return problems


def main():
    prefix, jar, platform = sys.argv[1:4]
    libs = sys.argv[4:]
    with zipfile.ZipFile(jar) as z:
        entries = {n: z.read(n) for n in z.namelist() if not n.endswith('/') and not n.startswith('META-INF/')}
    problems = []
    for lib in libs:
        problems += check(prefix, lib, entries, platform)
    want = {'tavoro/natives/%s/%s.debug' % (platform, os.path.basename(lib)) for lib in libs}
    if set(entries) != want:
        problems.append('the debug jar holds %s, expected %s' % (sorted(entries), sorted(want)))
    for lib in libs:
        print('%s: %d bytes, %s.debug %d bytes' % (lib, os.path.getsize(lib), os.path.basename(lib),
                                                   os.path.getsize(lib + '.debug') if os.path.exists(lib + '.debug')
                                                   else 0))
    for p in problems:
        print('FAIL: ' + p)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
