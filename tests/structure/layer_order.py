#!/usr/bin/env python3
"""Checks that the files of a tree include only their own layer and those below.

Usage: layer_order.py <source root> <layers file>

The layers file first names the tree that the layers divide ("tree
<folder>"), then the layers from the bottom up, one a line: the layer's name,
then the paths (folders or files, from the source root) that it holds; a
layer named again on a later line takes more paths. A file belongs to the
layer of the longest path that holds it, so a layer can take one file or
folder out of a folder that another layer holds. A file may include files of
its own layer and of the layers listed before it; an include of a layer
listed after it reaches up, and a file of the tree that no layer holds is in
no layer. Another "tree" line starts an order of its own, checked apart,
for the inside of one layer: a folder's rooms in layers, while includes that
leave that folder count only in the orders that hold them. The script names
each such include and file and fails when there is one. '#' starts a
comment. As for the folder cycles, only production code counts: tests,
benchmarks and their fixtures may reach across the layers.
"""
import os
import sys

from folder_cycles import includes, production_files


def read_orders(path):
    """[(the tree, {layer name: [paths]} from the bottom up)], one per "tree" line."""
    orders = []
    with open(path, encoding='utf-8') as text:
        for line in text:
            words = line.split('#', 1)[0].split()
            if len(words) == 2 and words[0] == 'tree':
                orders.append((os.path.normpath(words[1]), {}))
            elif words:
                if not orders:
                    sys.exit(f'{path}: layers before a "tree <folder>" line')
                orders[-1][1].setdefault(words[0], []).extend(os.path.normpath(p) for p in words[1:])
    if not orders:
        sys.exit(f'{path}: no "tree <folder>" line')
    return orders


def layer_of(path, holders):
    """(rank, name) of the layer whose longest path holds the file, else None."""
    best = None
    for holder, rank, name in holders:
        if (path == holder or path.startswith(holder + '/')) and (best is None or len(holder) > len(best[0])):
            best = (holder, rank, name)
    return best and best[1:]


def breaks(root, tree, layers):
    """The includes that reach up and the files in no layer, for one order."""
    holders = [(path, rank, name) for rank, (name, paths) in enumerate(layers.items()) for path in paths]
    found = []
    for path in sorted(production_files(root, tree)):
        here = layer_of(path, holders)
        if here is None:
            found.append(f'{path}: in no layer')
            continue
        for line, target in includes(root, path):
            there = layer_of(target, holders)
            if there and there[0] > here[0]:
                found.append(f'{path}:{line}: {target} ({here[1]} reaches up into {there[1]})')
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root = sys.argv[1]
    orders = read_orders(sys.argv[2])
    found = [line for tree, layers in orders for line in breaks(root, tree, layers)]
    if found:
        print('includes that break the order of the layers:')
        print('\n'.join(found))
        sys.exit(1)
    for tree, layers in orders:
        print(f'every file of {tree} includes its own layer or those below: ' + ' < '.join(layers))


if __name__ == '__main__':
    main()
