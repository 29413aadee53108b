"""Fills the generator's templates; every output names its sources in its banner."""
import inspect
import os
import string

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'templates')


def _snippets():
    """Every snippet of forms.cpp.snippets by name: its lines."""
    if not _SNIPPETS:
        name = None
        for line in open(os.path.join(TEMPLATES, 'forms.cpp.snippets')):
            line = line.rstrip('\n')
            if line.startswith('@ '):
                name = line[2:].strip()
                _SNIPPETS[name] = []
            elif name and line and not line.startswith('#'):
                _SNIPPETS[name].append(string.Template(line))
            elif not line:
                name = None
    return _SNIPPETS


_SNIPPETS = {}


def snippet(which, **values):
    """The lines of one snippet, filled."""
    return [t.substitute(values) for t in _snippets()[which]]


def template(name, **values):
    text = open(os.path.join(TEMPLATES, name)).read()
    # The banner names the module that filled the template.
    caller = inspect.stack()[1].filename
    values.setdefault('generator', 'generator/' + os.path.basename(caller))
    values.setdefault('template', 'generator/templates/' + name)
    values.setdefault('catalogue', 'catalogue/functions.cat')
    return string.Template(text).substitute(values)
