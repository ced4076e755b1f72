#!/usr/bin/env python3
"""Checks that the files of a tree include only their own layer and those below.

Usage: layer_order.py <source root> <layers file>

The layers file first names the tree that the layers divide ("tree
<folder>"), then the layers from the bottom up, one a line: the layer's name,
then the paths (folders or files, from the source root) that it holds; a
layer named again on a later line takes more paths. A file belongs to the layer of the longest path that holds it, so a layer can take
one file or folder out of a folder that another layer holds. A file may
include files of its own layer and of the layers listed before it; an include
of a layer listed after it reaches up, and a file of the tree that no layer
holds is in no layer. The script names each such include and file and fails
when there is one. '#' starts a comment. As for the folder cycles, only
production code counts: tests, benchmarks and their fixtures may reach across
the layers.
"""
import os
import sys

from folder_cycles import includes, production_files


def read_layers(path):
    """(the tree, {layer name: [paths]} from the bottom up)."""
    tree, layers = None, {}
    with open(path, encoding='utf-8') as text:
        for line in text:
            words = line.split('#', 1)[0].split()
            if len(words) == 2 and words[0] == 'tree':
                tree = os.path.normpath(words[1])
            elif words:
                layers.setdefault(words[0], []).extend(os.path.normpath(p) for p in words[1:])
    if tree is None:
        sys.exit(f'{path}: no "tree <folder>" line')
    return tree, layers


def layer_of(path, holders):
    """(rank, name) of the layer whose longest path holds the file, else None."""
    best = None
    for holder, rank, name in holders:
        if (path == holder or path.startswith(holder + '/')) and (best is None or len(holder) > len(best[0])):
            best = (holder, rank, name)
    return best and best[1:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root = sys.argv[1]
    tree, layers = read_layers(sys.argv[2])
    holders = [(path, rank, name) for rank, (name, paths) in enumerate(layers.items()) for path in paths]
    files = set(production_files(root, tree))

    found = []
    for path in sorted(files):
        here = layer_of(path, holders)
        if here is None:
            found.append(f'{path}: in no layer')
            continue
        for line, target in includes(root, path):
            there = layer_of(target, holders)
            if there and there[0] > here[0]:
                found.append(f'{path}:{line}: {target} ({here[1]} reaches up into {there[1]})')
    if found:
        print('includes that break the order of the layers:')
        print('\n'.join(found))
        sys.exit(1)
    print('every file includes its own layer or those below: ' + ' < '.join(layers))


if __name__ == '__main__':
    main()
