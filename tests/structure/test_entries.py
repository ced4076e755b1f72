#!/usr/bin/env python3
"""Checks that every test folder's cases are found by the folder's name.

Usage: test_entries.py <source root> <build folder | CTest list (.json)> [<pattern>...]

The CTest list is what `ctest --show-only=json-v1` prints; given a build
folder, the script asks CTest there. An entry that runs test sources names
them in QVO_TEST_SOURCES in its environment (cmake/QvoTargets.cmake). The
script fails, naming each fault, when
- a *_test.cpp of the tree (those under tests/structure/fixtures are
  planted faults of these checks, not tests) is run by no entry;
- an entry runs sources of more than one folder;
- an entry's name does not hold its folder's path (from the source root,
  less a leading module/, with underscores: game_world_gadgets for
  module/game/world/gadgets), or its labels lack the folder's label (the
  same with dashes: game-world-gadgets);
- a pattern given (as `ctest -R` takes it) matches no entry's name;
- a test rig, fixture or test support file (its name says so: *fixture*,
  *_test_rig*, *_test_support*, *_test_helper*, test_images.*, ...) sits
  outside a test/ folder, beside production code, outside tests/;
- a case of a test executable runs in none of its entries (each entry runs
  the cases its sources define; the executables list them all with
  --qvo_list_cases, tests/support/sources_main.cpp): a test source compiled
  in but named by no entry, or named for the wrong executable. The asan
  twins' executables are left out: they run only the sources asked to
  run there once more. Read from a build folder, every entry's executable
  must be built.
Passing, it prints the count of cases the entries run.
"""
import json
import os
import re
import subprocess
import sys

# The planted faults of the structure checks, not tests.
FIXTURES = 'tests/structure/fixtures/'


def entry_name(folder):
    """What the name of an entry of the folder's tests holds: module/game/world/gadgets: game_world_gadgets."""
    return re.sub(r'^module/', '', folder).replace('/', '_')


def folder_label(folder):
    """The label of the folder's tests: module/game/world/gadgets: game-world-gadgets."""
    return entry_name(folder).replace('_', '-')


def test_sources(root):
    """The *_test.cpp files of the tree, relative to the root."""
    found = []
    for here, folders, files in os.walk(root):
        relative = os.path.relpath(here, root)
        # Hidden folders and the build folders (build, build-fuzz, ...) hold no sources.
        folders[:] = sorted(f for f in folders
                            if not f.startswith('.') and not (relative == '.' and f.startswith('build')))
        for name in sorted(files):
            path = os.path.normpath(os.path.join(relative, name))
            if name.endswith('_test.cpp') and not path.startswith(FIXTURES):
                found.append(path)
    return found


# The names of what only tests use, which belong in a test/ folder beside
# the code they serve (or under tests/).
TEST_HELPER = re.compile(r'fixture|_rig\.|test_(rig|support|helper|files|pack|images|pvr)')
TEST_FOLDERS = {'test', 'testdata', 'tests'}


def misplaced_helpers(root):
    """The test helpers of the tree that sit beside production code."""
    found = []
    for here, folders, files in os.walk(root):
        relative = os.path.relpath(here, root)
        parts = [] if relative == '.' else relative.split(os.sep)
        folders[:] = sorted(f for f in folders if not f.startswith('.') and not (not parts and f.startswith('build')))
        if TEST_FOLDERS & set(parts):
            continue
        for name in sorted(files):
            if TEST_HELPER.search(name):
                found.append(os.path.normpath(os.path.join(relative, name)))
    return found


def read_entries(listing):
    """{entry name: (labels, sources, command)} from CTest's list of entries."""
    if os.path.isdir(listing):
        ctest = os.environ.get('CTEST', 'ctest')
        text = subprocess.run([ctest, '--show-only=json-v1'], cwd=listing, capture_output=True, text=True,
                              check=True).stdout
    else:
        with open(listing, encoding='utf-8') as file:
            text = file.read()
    entries = {}
    for test in json.loads(text)['tests']:
        labels, sources, command = [], [], test.get('command', [])
        for prop in test.get('properties', []):
            if prop['name'] == 'LABELS':
                labels = prop['value']
            elif prop['name'] == 'ENVIRONMENT':
                for value in prop['value']:
                    if value.startswith('QVO_TEST_SOURCES='):
                        sources = [s for s in value.split('=', 1)[1].split(',') if s]
        entries[test['name']] = (labels, sources, command)
    return entries


def is_source(file, source):
    """Whether a case's file (as its compiler saw it) is the source, a path from the root."""
    return file == source or file.endswith('/' + source)


def cases_left_out(entries, from_build):
    """(faults, count of cases the entries run), executable by executable."""
    faults, by_executable = [], {}
    for name, (_, sources, command) in sorted(entries.items()):
        if not sources:
            continue
        if not command:
            if from_build:
                faults.append(f'{name}: its executable is not built')
            continue
        if not any(word.startswith('--qvo_sources=') for word in command):
            # Run through a script (the virtual display's): the executable
            # runs all its cases.
            continue
        by_executable.setdefault(command[0], []).append(sources)
    count = 0
    for executable, entry_sources in sorted(by_executable.items()):
        listed = subprocess.run([executable, '--qvo_list_cases'], capture_output=True, text=True)
        if listed.returncode != 0:
            faults.append(f'{executable} --qvo_list_cases failed: {listed.stderr.strip()}')
            continue
        cases = [line.split(' ', 1) for line in listed.stdout.splitlines() if ' ' in line]
        for sources in entry_sources:
            count += sum(1 for file, _ in cases if any(is_source(file, s) for s in sources))
        if executable.endswith('_asan_tests'):
            continue
        named = {s for sources in entry_sources for s in sources}
        for file, case in cases:
            if not any(is_source(file, s) for s in named):
                faults.append(f'{case} ({file}) of {os.path.basename(executable)} runs in no entry')
    return faults, count


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root, listing, patterns = sys.argv[1], sys.argv[2], sys.argv[3:]
    entries = read_entries(listing)
    faults = []
    run = {}
    for name, (labels, sources, _) in sorted(entries.items()):
        for source in sources:
            run.setdefault(source, []).append(name)
        folders = sorted({os.path.dirname(s) for s in sources})
        if len(folders) > 1:
            faults.append(f'{name} runs the tests of several folders: {" ".join(folders)}')
        if len(folders) != 1:
            continue
        folder = folders[0]
        if entry_name(folder) not in name:
            faults.append(f'{name} runs the tests of {folder} but is not named after it ({entry_name(folder)})')
        if folder_label(folder) not in labels:
            faults.append(f'{name} runs the tests of {folder} but lacks its label {folder_label(folder)}')
    for source in test_sources(root):
        if source not in run:
            faults.append(f'{source} is run by no CTest entry')
    for helper in misplaced_helpers(root):
        faults.append(f'{helper}: a test helper beside production code, not in a test/ folder')
    case_faults, cases = cases_left_out(entries, os.path.isdir(listing))
    faults += case_faults
    for pattern in patterns:
        if not any(re.search(pattern, name) for name in entries):
            faults.append(f'ctest -R {pattern} finds no entry')
    if faults:
        print('\n'.join(faults))
        sys.exit(1)
    folders = {os.path.dirname(s) for s in run}
    print(f'{len(run)} test sources of {len(folders)} folders run in entries named after their folders;')
    print(f'the entries run {cases} cases (those of the asan twins counted again)')


if __name__ == '__main__':
    main()
