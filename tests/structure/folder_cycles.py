#!/usr/bin/env python3
"""Reports the include cycles between the folders of a tree.

Usage: folder_cycles.py <source root> [--allow=<room>,<room>...]... <folder>...

Inside each folder given, and inside every folder below it, the files that
sit directly in a folder and each of its subfolders (taken whole) are the
rooms; an include from a file in one room of a file in another is an arrow
between them. Every set of rooms that reach each other through the arrows is
a cycle: the script names its rooms and the includes that close it, and fails
when there is one. Only production code counts: files whose names hold
"test", "fuzz" or "bench", and folders named test, bench or testdata, are
left out, as their code may reach across the layers.

An --allow names the rooms of one cycle that is known and waits for its
own change: that cycle, with exactly those rooms, is reported but passes.
An allowed cycle that is gone fails the run, so that its --allow goes too.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.inc', '.c', '.cc', '.cpp', '.S')
LEFT_OUT_FOLDERS = {'test', 'bench', 'testdata'}


def production_files(root, folder):
    for here, folders, files in os.walk(os.path.join(root, folder)):
        folders[:] = sorted(f for f in folders if f not in LEFT_OUT_FOLDERS)
        for name in sorted(files):
            if name.endswith(SOURCES) and not any(word in name for word in ('test', 'fuzz', 'bench')):
                yield os.path.relpath(os.path.join(here, name), root)


def includes(root, path):
    """(line number, included path relative to the root) for each include that names a file of the tree."""
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), match.group(1)))
            for target in (beside, match.group(1)):
                if os.path.isfile(os.path.join(root, target)):
                    yield number, target
                    break


def cycles(rooms, arrows):
    """The strongly connected sets of rooms with more than one room (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(room):
        index[room] = low[room] = len(index)
        stack.append(room)
        on_stack.add(room)
        for next_room in sorted(arrows.get(room, ())):
            if next_room not in index:
                visit(next_room)
                low[room] = min(low[room], low[next_room])
            elif next_room in on_stack:
                low[room] = min(low[room], index[next_room])
        if low[room] == index[room]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == room:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for room in sorted(rooms):
        if room not in index:
            visit(room)
    return found


def room_of(path, folder):
    """The room of a file inside a folder: the subfolder it lies in, or the folder itself."""
    rest = os.path.relpath(path, folder).split(os.sep)
    return os.path.join(folder, rest[0]) if len(rest) > 1 else folder


def main():
    allowed = {frozenset(os.path.normpath(room) for room in arg.split('=', 1)[1].split(','))
               for arg in sys.argv[2:] if arg.startswith('--allow=')}
    any_allowed = bool(allowed)
    folders = [arg for arg in sys.argv[2:] if not arg.startswith('--allow=')]
    if len(sys.argv) < 3 or not folders:
        sys.exit(__doc__)
    root = sys.argv[1]
    edges = []  # (file, line, included file), every include between production files
    files = set()
    for folder in folders:
        files.update(production_files(root, folder))
    for path in sorted(files):
        edges += [(path, line, target) for line, target in includes(root, path) if target in files]

    given = [os.path.normpath(folder) for folder in folders]
    every_folder = set()
    for folder in {os.path.dirname(path) for path in files}:
        while folder and any(folder == top or folder.startswith(top + '/') for top in given):
            every_folder.add(folder)
            folder = os.path.dirname(folder)

    failed = False
    for folder in sorted(every_folder):
        inside = [(p, l, t) for p, l, t in edges if p.startswith(folder + '/') and t.startswith(folder + '/')]
        arrows, closing = {}, {}
        for path, line, target in inside:
            source, sink = room_of(path, folder), room_of(target, folder)
            if source != sink:
                arrows.setdefault(source, set()).add(sink)
                closing.setdefault((source, sink), []).append(f'{path}:{line}: {target}')
        rooms = set(arrows) | {sink for sinks in arrows.values() for sink in sinks}
        for component in cycles(rooms, arrows):
            if frozenset(component) in allowed:
                allowed.discard(frozenset(component))
                print(f'allowed cycle in {folder}: ' + ' '.join(component))
                continue
            failed = True
            print(f'cycle in {folder}: ' + ' '.join(component))
            for source in component:
                for sink in component:
                    for include in closing.get((source, sink), []):
                        print('  ' + include)
    for rooms in sorted(sorted(rooms) for rooms in allowed):
        failed = True
        print('allowed cycle is gone, drop its --allow: ' + ' '.join(rooms))
    if failed:
        sys.exit(1)
    print('no folder include cycles in ' + ' '.join(folders) + (' but those allowed' if any_allowed else ''))


if __name__ == '__main__':
    main()
