"""The figures the README's opening paragraph quotes, held to the
generator's own counts (figures.json).

usage: readme_figures_check.py README.md figures.json"""
import re
import sys

import surface_figures

# What each quoted figure counts, by the words that follow it.
QUOTED = {
    'commands, in': 'gl46_registry_commands',
    'OpenGL 1.0': 'gl_functions',
    'export names': 'gl_export_names',
    'functions of GLU': 'glu_functions',
}


def main(readme, figures_json):
    text = open(readme, encoding='utf-8').read()
    opening = ' '.join(text.split('\n\n')[1].split())
    figures = surface_figures.read(figures_json)
    faults = []
    for words, key in QUOTED.items():
        m = re.search(r'(\d[\d,]*) (?:\w+ )?%s' % re.escape(words), opening)
        if not m:
            faults.append('no figure before "%s"' % words)
        elif int(m.group(1).replace(',', '')) != figures[key]:
            faults.append('"%s %s" but the model counts %d' % (m.group(1), words, figures[key]))
    for f in faults:
        print('FAIL: README.md: ' + f)
    if not faults:
        print('README.md: %d figures as the model counts them' % len(QUOTED))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
