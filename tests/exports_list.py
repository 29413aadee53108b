"""The hand-written exports of both builds, as src/exports.txt lists them."""
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'exports.txt')
# Export names of the catalogue's functions, checked against the catalogue,
# and of class GL46 and its C entry points, checked against the generator's
# lists of them.
CATALOGUE_PREFIXES = ('disp__', 'Java_tavoro_GLFuncZekJNI', 'Java_tavoro_GLUFuncZekJNI', 'Java_tavoro_GL46_',
                      'tavoro_gl46_')


def gl46_names(path):
    """The generator's list of GL46 exports (one a line)."""
    with open(path) as f:
        return {line.strip() for line in f if line.strip()}


def names():
    with open(PATH) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith('#')]


def unlisted(exported):
    """The exported names that neither the list nor the catalogue gives."""
    listed = set(names())
    return sorted(n for n in exported if n not in listed and not n.startswith(CATALOGUE_PREFIXES))
