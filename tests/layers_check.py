#!/usr/bin/env python3
"""Checks that the includes of src/ (and of its generated sources) run downward.

    layers_check.py SRC_DIR [GENERATED_SRC_DIR]

The layers come from SRC_DIR/layers.txt, lowest first, one line per layer.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)


def layers(src):
    """Folder -> rank of its layer (0 lowest)."""
    with open(os.path.join(src, 'layers.txt')) as f:
        lines = [line.split('#', 1)[0].split() for line in f]
    return {folder: rank for rank, line in enumerate(l for l in lines if l) for folder in line}


def check(root, rank, problems):
    count = 0
    for dirpath, _, files in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        folder = rel.split(os.sep)[0]
        if folder == '.':
            continue
        for name in files:
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(dirpath, name)
            if folder not in rank:
                problems.append('%s: folder %s is not in layers.txt' % (path, folder))
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if target not in rank or target == folder:
                    continue
                count += 1
                if rank[target] >= rank[folder]:
                    problems.append('%s includes %s/, which is not below %s/' % (path, target, folder))
    return count


def main():
    src = sys.argv[1]
    rank = layers(src)
    problems = []
    count = sum(check(root, rank, problems) for root in sys.argv[1:])
    if count == 0:
        problems.append('no include between folders found: the check reads nothing')
    print('%d includes between folders checked' % count)
    for p in problems:
        print('FAIL: ' + p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
