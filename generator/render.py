"""Fills the generator's templates; every output names its sources in its banner."""
import inspect
import os
import string

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'templates')


def template(name, **values):
    text = open(os.path.join(TEMPLATES, name)).read()
    # The banner names the module that filled the template.
    caller = inspect.stack()[1].filename
    values.setdefault('generator', 'generator/' + os.path.basename(caller))
    values.setdefault('template', 'generator/templates/' + name)
    values.setdefault('catalogue', 'catalogue/functions.cat')
    return string.Template(text).substitute(values)
