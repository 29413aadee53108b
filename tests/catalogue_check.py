#!/usr/bin/env python3
"""Holds the function catalogue to the library's figures and table order."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'generator'))
import catalogue as C  # noqa: E402
import glu  # noqa: E402

entries = C.read(sys.argv[1])
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


by_table = {t: [e for e in entries if e.table == t] for t in ('gl', 'glu', 'wgl')}
check([e.table for e in entries] == ['gl'] * 982 + ['glu'] * 57 + ['wgl'] * 11, 'tables 982/57/11 in order')
gl = by_table['gl']
names = [e.name for e in entries]
check(len(set(names)) == len(names), 'names are unique')

# Anchors of the table order: the first and last row of every group.
anchors = {1: 'glGetString', 336: 'glPopName', 337: 'glDrawRangeElements', 374: 'glGetSeparableFilter',
           375: 'glActiveTexture', 421: 'glSamplePass', 422: 'glActiveTextureARB', 455: 'glMultiTexCoord4svARB',
           456: 'glBlendColorEXT', 487: 'glUnlockArraysEXT', 488: 'glLoadTransposeMatrixfARB',
           514: 'glMatrixIndexPointerARB', 515: 'glGetTexFilterFuncSGIS', 603: 'glListParameterivSGIX',
           604: 'glIndexMaterialEXT', 629: 'glTextureMaterialEXT', 630: 'glAsyncMarkerSGIX',
           643: 'glPixelTransformParameterfvEXT', 644: 'glSecondaryColor3bEXT', 690: 'glBinormalPointerEXT',
           691: 'glFinishTextureSUNX', 746: 'glReplacementCodeuiTexCoord2fColor4fNormal3fVertex3fvSUN',
           747: 'glBlendFuncSeparateEXT', 751: 'glVertexWeightPointerEXT', 752: 'glFlushVertexArrayRangeNV',
           766: 'glGetFinalCombinerInputParameterivNV', 767: 'glMultiModeDrawArraysIBM',
           781: 'glIglooInterfaceSGIX', 782: 'glGenFencesNV', 863: 'glVertexAttribs4ubvNV',
           864: 'glTexBumpParameterivATI', 895: 'glGetVariantArrayObjectivATI', 896: 'glBeginVertexShaderEXT',
           937: 'glGetLocalConstantFloatvEXT', 938: 'glVertexStream1s', 982: 'glVertexBlendEnvf'}
for row, name in anchors.items():
    check(gl[row - 1].name == name, 'GL row %d is %s' % (row, name))
check(by_table['glu'][0].name == 'gluGetString' and by_table['glu'][-1].name == 'gluUnProject4', 'GLU order')
check([e.name for e in by_table['wgl']] == [
    'wglGetProcAddress', 'wglCopyContext', 'wglCreateContext', 'wglCreateLayerContext', 'wglDeleteContext',
    'wglGetCurrentContext', 'wglGetCurrentDC', 'wglMakeCurrent', 'wglShareLists', 'wglAllocateMemoryNV',
    'wglFreeMemoryNV'], 'WGL order')

shapes = [e.shape for e in gl]
check(shapes.count('scalar') == 458, 'scalar 458, is %d' % shapes.count('scalar'))
check(shapes.count('inputs') == 313, 'input-only 313, is %d' % shapes.count('inputs'))
check(shapes.count('outputs') == 109, 'with outputs 109, is %d' % shapes.count('outputs'))
check(shapes.count('overloaded') == 102, 'overloaded 102, is %d' % shapes.count('overloaded'))
ov_out = [e for e in gl if e.shape == 'overloaded' and 'out' in e.arrays]
check(len(ov_out) == 20, 'overloaded with outputs 20, is %d' % len(ov_out))
check(sum(1 for e in gl if e.keeps != '-') == 39, '39 functions keep a pointer')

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
check(sum(1 for e in by_table['glu'] if e.overload != '-') == 9, '9 GLU overload families')
check(len(by_table['glu']) - 9 + 7 * 9 + 2 == 113, '113 GLU export names')
EXTRAS = {'gl': {'render_mode', 'draw'}, 'glu': {'delete', 'restart', 'end', 'context'}, 'wgl': {'lookup'}}
for e in entries:
    check(set(e.extras) <= EXTRAS[e.table], '%s: extra steps %s' % (e.name, e.extra))
check([e.name for e in entries if 'lookup' in e.extras] == ['wglGetProcAddress'], 'one lookup entry')
# The draws read the kept vertex arrays; GLU's image natives read GL's pixel store.
check(sum(1 for e in gl if 'draw' in e.extras) == 11, '11 draws from kept arrays')
check(sorted(e.name for e in by_table['glu'] if 'context' in e.extras) ==
      sorted(['gluScaleImage'] + [e.name for e in by_table['glu'] if e.name.startswith('gluBuild')]),
      'the GLU image natives need a context')

results = {e.name: C.java_result(e) for e in gl}
check(sum(1 for r in results.values() if r == 'int') == 17, '17 int results')
check(sum(1 for r in results.values() if r == 'boolean') == 13, '13 boolean results')
check([n for n, r in results.items() if r == 'String'] == ['glGetString'], 'one String result')
check(len([e for e in gl if e.shape != 'overloaded']) + 7 * 102 == 1594, '1,594 export names')

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('catalogue: %d GL, %d GLU, %d WGL entries hold' % (len(gl), len(by_table['glu']), len(by_table['wgl'])))
