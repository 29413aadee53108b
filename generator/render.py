"""Fills the generator's templates; every output names its sources in its banner."""
import os
import string

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'templates')


def template(name, **values):
    text = open(os.path.join(TEMPLATES, name)).read()
    values.setdefault('generator', 'generator/generate.py')
    values.setdefault('template', 'generator/templates/' + name)
    values.setdefault('catalogue', 'catalogue/functions.cat')
    return string.Template(text).substitute(values)
