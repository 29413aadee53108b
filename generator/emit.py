"""The steps every surface's natives share, as lines from the snippets of
templates/forms.cpp.snippets: the emitters of the design's classes
(generate.py), of GL46 (gl46.py) and of GLU (glu.py) write them through
these functions, so that each step has one shape."""
from render import snippet


def frame(fn, neutral):
    """The entry loaded and tested: a native whose function the driver does
    not offer does nothing."""
    return snippet('frame', fn=fn, neutral=neutral)


def draw_refusal(check, indices, pinned, neutral):
    """A draw's check against the arrays the library keeps, refused before
    GL is called: `indices` is (kind, name, arguments) of the copy of the
    indices or lists the check reads and GL gets, or None; `pinned`,
    whether pins are held."""
    lines = snippet('draw_refusal')
    if indices:
        lines += snippet('draw_indices', kind=indices[0], name=indices[1], indices=indices[2])
    lines += snippet('draw_check', check=check)
    if pinned:
        lines += ['    ' + l for l in snippet('pins_release')]
    return lines + snippet('draw_refused', neutral=neutral)


def read_resolve(lines):
    """Each read of pixels in `lines` (GL's call) preceded by the resolve of a
    multisampled surface of the library's; how many lines were added."""
    at = [i for i, l in enumerate(lines) if l.lstrip().startswith('fn(')]
    for i in reversed(at):
        indent = lines[i][:len(lines[i]) - len(lines[i].lstrip())]
        lines[i:i] = [indent + l.lstrip() for l in snippet('read_resolve')]
    return len(at)
