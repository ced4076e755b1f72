#!/usr/bin/env python3
"""Reports state that a folder shares beyond itself through a header.

Usage: extern_state.py <source root> <folder> [--allow=<header>:<name>]...

A header of the tree that declares a writable object (an `extern` that is
neither const nor a function) hands that object to every file that includes
it. State a folder keeps for its own code and its tests belongs in a header
that only that folder's production files include (say a *_internal.h): the
script names each such object whose header a production file of another
folder includes, with those files, and fails when there is one. Only
production code counts, as for the folder cycles: tests reach what they
check wherever it is.

An --allow names one object that other folders are meant to share; an
allowance whose object no longer crosses a folder fails the run, so that it
goes too.
"""
import os
import re
import sys

from folder_cycles import includes, production_files

EXTERN = re.compile(r'^\s*extern\s+(?!"C")(?!const\b)(?!constexpr\b)([^;{]*);', re.M)
POINTER_NAME = re.compile(r'\(\s*\*\s*(\w+)\s*\)')
LAST_NAME = re.compile(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$')


def shared_objects(text):
    """The names of the writable objects a header declares extern."""
    for match in EXTERN.finditer(text):
        declaration = ' '.join(match.group(1).split())
        pointer = POINTER_NAME.search(declaration)
        if pointer:
            yield pointer.group(1)
        elif '(' not in declaration:
            name = LAST_NAME.search(declaration)
            if name:
                yield name.group(1)


def main():
    args = [arg for arg in sys.argv[1:] if not arg.startswith('--allow=')]
    if len(args) != 2:
        sys.exit(__doc__)
    root, tree = args
    allowed = {arg.split('=', 1)[1] for arg in sys.argv[1:] if arg.startswith('--allow=')}
    files = sorted(production_files(root, tree))
    users = {}
    for path in files:
        for _, target in includes(root, path):
            users.setdefault(target, set()).add(path)
    found, crossing = [], set()
    for header in files:
        if not header.endswith('.h'):
            continue
        outside = sorted(u for u in users.get(header, ()) if os.path.dirname(u) != os.path.dirname(header))
        if not outside:
            continue
        with open(os.path.join(root, header), encoding='utf-8', errors='replace') as text:
            names = list(shared_objects(text.read()))
        for name in names:
            key = f'{header}:{name}'
            crossing.add(key)
            if key not in allowed:
                found.append(f'{key} reaches {", ".join(outside)}')
    gone = sorted(allowed - crossing)
    for key in gone:
        found.append(f'allowed object no longer crosses a folder, drop its --allow: {key}')
    if found:
        print('state shared beyond its folder:')
        print('\n'.join(found))
        sys.exit(1)
    print(f'every writable extern object of {tree} stays in its folder, but {len(allowed)} allowed')


if __name__ == '__main__':
    main()
