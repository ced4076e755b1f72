#!/usr/bin/env python3
"""Reports the include cycles between the folders of a tree.

Usage: folder_cycles.py <source root> [--allow=<room>,<room>...]... <folder>...

Inside each folder given, and inside every folder below it, the files that
sit directly in a folder and each of its subfolders (taken whole) are the
rooms; an include from a file in one room of a file in another is an arrow
between them. Every set of rooms that reach each other through the arrows is
a cycle, and the script fails when there is one. It names the cycle's rooms
in the order that leaves the fewest includes reaching up (the bottom first),
then only those includes: they close the cycle, and moving or cutting them
breaks it. The order is exact for cycles of up to 16 rooms; larger ones get
a greedy order. Only production code counts: files whose names hold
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


def layer_order(rooms, weight):
    """The rooms of one cycle, bottom first, in the order with the fewest includes
    reaching up (weight[(a, b)]: how many includes a room a makes of room b). Ties go
    to the order that names the rooms earliest in the alphabet at the bottom."""
    rooms = sorted(rooms)
    count = len(rooms)
    if count > 16:
        return greedy_order(rooms, weight)
    # best[mask]: (includes reaching up, order) for the rooms of mask at the bottom.
    # A room put on top of them is reached up into by every include they make of it.
    best = {0: (0, ())}
    for mask in range(1 << count):
        if mask not in best:
            continue
        cost, order = best[mask]
        for i, room in enumerate(rooms):
            if mask & (1 << i):
                continue
            up = sum(weight.get((rooms[j], room), 0) for j in range(count) if mask & (1 << j))
            candidate = (cost + up, order + (room,))
            bigger = mask | (1 << i)
            if bigger not in best or candidate[0] < best[bigger][0]:
                best[bigger] = candidate
    return list(best[(1 << count) - 1][1])


def greedy_order(rooms, weight):
    """A good order for large cycles: again and again the room that includes the
    least of those still left goes next."""
    left, order = list(rooms), []
    while left:
        room = min(left, key=lambda r: (sum(weight.get((r, other), 0) for other in left), r))
        order.append(room)
        left.remove(room)
    return order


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
        weight = {pair: len(lines) for pair, lines in closing.items()}
        rooms = set(arrows) | {sink for sinks in arrows.values() for sink in sinks}
        for component in cycles(rooms, arrows):
            if frozenset(component) in allowed:
                allowed.discard(frozenset(component))
                print(f'allowed cycle in {folder}: ' + ' '.join(component))
                continue
            failed = True
            order = layer_order(component, weight)
            rank = {room: i for i, room in enumerate(order)}
            up = [include for source in order for sink in order if rank[sink] > rank[source]
                  for include in closing.get((source, sink), [])]
            print(f'cycle in {folder}: ' + ' '.join(component))
            print(f'  the order ' + ' < '.join(order) + f' leaves {len(up)} include{"" if len(up) == 1 else "s"} reaching up:')
            for include in up:
                print('  ' + include)
    for rooms in sorted(sorted(rooms) for rooms in allowed):
        failed = True
        print('allowed cycle is gone, drop its --allow: ' + ' '.join(rooms))
    if failed:
        sys.exit(1)
    print('no folder include cycles in ' + ' '.join(folders) + (' but those allowed' if any_allowed else ''))


if __name__ == '__main__':
    main()
