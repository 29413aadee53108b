#!/usr/bin/env python3
"""Holds the function catalogue to its table order, to the generator's figures
of it and to the registry.

    catalogue_check.py CATALOGUE FIGURES.json gl.xml

What this check counts from the catalogue must be what the generator counted
(a reading of a column that drifts apart shows); the rows of GL 1.0 and 1.1
are the registry's commands of those versions."""
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'generator'))
sys.path.insert(0, HERE)
import catalogue as C  # noqa: E402
import surface_figures  # noqa: E402
import glu  # noqa: E402

entries = C.read(sys.argv[1])
F = surface_figures.read(sys.argv[2])
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


by_table = {t: [e for e in entries if e.table == t] for t in ('gl', 'glu', 'wgl')}
tables = ['gl'] * F['gl_functions'] + ['glu'] * F['glu_functions'] + ['wgl'] * F['wgl_functions']
check([e.table for e in entries] == tables, 'tables in order, as many rows as the generator counted (%d/%d/%d)' % (
    F['gl_functions'], F['glu_functions'], F['wgl_functions']))
check(len(entries) == F['dispatch_entries'], 'one dispatch entry a row')
gl = by_table['gl']
names = [e.name for e in entries]
check(len(set(names)) == len(names), 'names are unique')

# The groups of the table order, by their first and last rows: each group
# follows the one before it directly, the first opens the table and the last
# closes it.
GROUPS = [('glGetString', 'glPopName'), ('glDrawRangeElements', 'glGetSeparableFilter'),
          ('glActiveTexture', 'glSamplePass'), ('glActiveTextureARB', 'glMultiTexCoord4svARB'),
          ('glBlendColorEXT', 'glUnlockArraysEXT'), ('glLoadTransposeMatrixfARB', 'glMatrixIndexPointerARB'),
          ('glGetTexFilterFuncSGIS', 'glListParameterivSGIX'), ('glIndexMaterialEXT', 'glTextureMaterialEXT'),
          ('glAsyncMarkerSGIX', 'glPixelTransformParameterfvEXT'), ('glSecondaryColor3bEXT', 'glBinormalPointerEXT'),
          ('glFinishTextureSUNX', 'glReplacementCodeuiTexCoord2fColor4fNormal3fVertex3fvSUN'),
          ('glBlendFuncSeparateEXT', 'glVertexWeightPointerEXT'),
          ('glFlushVertexArrayRangeNV', 'glGetFinalCombinerInputParameterivNV'),
          ('glMultiModeDrawArraysIBM', 'glIglooInterfaceSGIX'), ('glGenFencesNV', 'glVertexAttribs4ubvNV'),
          ('glTexBumpParameterivATI', 'glGetVariantArrayObjectivATI'),
          ('glBeginVertexShaderEXT', 'glGetLocalConstantFloatvEXT'), ('glVertexStream1s', 'glVertexBlendEnvf')]
row = {e.name: i for i, e in enumerate(gl)}
for name in [n for g in GROUPS for n in g]:
    check(name in row, 'GL table has %s' % name)
if all(n in row for g in GROUPS for n in g):
    check(row[GROUPS[0][0]] == 0 and row[GROUPS[-1][1]] == len(gl) - 1, 'the groups span the GL table')
    for (first, last), (after, _) in zip(GROUPS, GROUPS[1:] + [(None, None)]):
        check(row[first] <= row[last], 'group %s..%s in order' % (first, last))
        if after:
            check(row[after] == row[last] + 1, '%s follows %s' % (after, last))

# The first group is GL 1.0 and 1.1: exactly the registry's commands of those
# versions, every one of them.
if all(n in row for n in GROUPS[0]):
    root = ET.parse(sys.argv[3]).getroot()
    versions = {c.get('name') for f in root.iter('feature') if f.get('api') == 'gl' and
                f.get('name') in ('GL_VERSION_1_0', 'GL_VERSION_1_1') for r in f.findall('require')
                for c in r.findall('command')}
    first = {e.name for e in gl[row[GROUPS[0][0]]:row[GROUPS[0][1]] + 1]}
    check(first == versions, 'GL 1.0 and 1.1 rows are the registry\'s: missing %s, not of those versions %s' % (
        sorted(versions - first)[:5], sorted(first - versions)[:5]))
shapes = [e.shape for e in gl]
for shape in ('scalar', 'inputs', 'outputs', 'overloaded'):
    check(shapes.count(shape) == F['gl_' + shape], '%s: %d, the generator counted %d' % (
        shape, shapes.count(shape), F['gl_' + shape]))
ov_out = [e for e in gl if e.shape == 'overloaded' and 'out' in e.arrays]
check(len(ov_out) == F['gl_overloaded_with_outputs'], 'overloaded with outputs: %d, the generator counted %d' % (
    len(ov_out), F['gl_overloaded_with_outputs']))
keeping = [e for e in gl if e.keeps != '-']
check(len(keeping) == F['gl_keeping'], '%d functions keep a pointer, the generator counted %d' % (
    len(keeping), F['gl_keeping']))
# Only a pointer's slot keeps it: each keeping function has one pointer.
for e in keeping:
    check(len([p for p in e.plist if p.is_pointer]) == 1, '%s: keeps one pointer' % e.name)

for e in gl:
    try:
        ps = e.plist
        jp = C.java_params(e)
    except (ValueError, KeyError) as x:
        failures.append('%s: %s' % (e.name, x))
        continue
    ptrs = [p for p in ps if p.is_array]
    check((e.arrays == '-') == (not ptrs), '%s: arrays column fits its pointers' % e.name)
    if e.overload != '-':
        check(any(p.base == 'void' for p in ptrs), '%s: overloaded with an untyped pointer' % e.name)
        check(C.descriptor([t for t, _ in jp]) == e.overload, '%s: signature %s' % (e.name, e.overload))
    else:
        check(not any(p.base == 'void' for p in ptrs), '%s: untyped pointer needs overloads' % e.name)
    check(e.provider != '' , '%s: provider recorded' % e.name)

for e in by_table['glu']:
    try:
        arrays = [p for p in e.plist if p.is_array]
        jp = glu.java_params(e)
    except (ValueError, KeyError) as x:
        failures.append('%s: %s' % (e.name, x))
        continue
    check((e.overload != '-') == any(glu.is_untyped(p) for p in arrays), '%s: overloaded iff untyped data' % e.name)
    if e.overload != '-':
        check(C.descriptor([t for t, _ in jp]) == e.overload, '%s: signature %s' % (e.name, e.overload))
    check(e.keeps in ('-', 'tess') and (e.keeps == '-' or glu.handle_of(e).base == 'GLUtesselator'),
          '%s: only a tessellator keeps GLU arrays' % e.name)
families = sum(1 for e in by_table['glu'] if e.overload != '-')
check(families == F['glu_families'], '%d GLU overload families, the generator counted %d' % (
    families, F['glu_families']))
glu_names = len(by_table['glu']) + families * (len(C.OVERLOAD_LETTERS) - 1) + len(C.LIBRARY_TEXTS)
check(glu_names == F['glu_class_natives'], '%d GLU export names, the generator counted %d' % (
    glu_names, F['glu_class_natives']))
EXTRAS = {'gl': {'render_mode', 'draw', 'buffer_binds', 'read_resolve', 'one_mode'}, 'glu': {'delete', 'restart', 'end', 'context'}, 'wgl': {'lookup'}}
for e in entries:
    check(set(e.extras) <= EXTRAS[e.table], '%s: extra steps %s' % (e.name, e.extra))
check([e.name for e in entries if 'lookup' in e.extras] == ['wglGetProcAddress'], 'one lookup entry')
# The draws read the kept vertex arrays; GLU's image natives read GL's pixel store.
draws = sum(1 for e in gl if 'draw' in e.extras)
check(draws == F['gl_draws'], '%d draws from kept arrays, the generator counted %d' % (draws, F['gl_draws']))
# A draw reads the arrays GL keeps: it takes no pointer of its own to keep.
check(not any('draw' in e.extras and e.keeps != '-' for e in gl), 'no draw keeps a pointer')
check(sorted(e.name for e in by_table['glu'] if 'context' in e.extras) ==
      sorted(['gluScaleImage'] + [e.name for e in by_table['glu'] if e.name.startswith('gluBuild')]),
      'the GLU image natives need a context')

results = {e.name: C.java_result(e) for e in gl}
for kind, key in (('int', 'gl_int_results'), ('boolean', 'gl_boolean_results'), ('String', 'gl_string_results')):
    n = sum(1 for r in results.values() if r == kind)
    check(n == F[key], '%d %s results, the generator counted %d' % (n, kind, F[key]))
check([n for n, r in results.items() if r == 'String'] == ['glGetString'], 'one String result')
names_of_gl = len([e for e in gl if e.shape != 'overloaded']) + len(C.OVERLOAD_LETTERS) * shapes.count('overloaded')
check(names_of_gl == F['gl_export_names'], '%d GL export names, the generator counted %d' % (
    names_of_gl, F['gl_export_names']))

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('catalogue: %d GL, %d GLU, %d WGL entries hold' % (len(gl), len(by_table['glu']), len(by_table['wgl'])))
