#!/usr/bin/env python3
"""Lists calls of extension slots by number.

Usage: slot_calls.py <source root> [<folder>...]

The module reaches each slot of an extension's function table through a
wrapper named after what the slot does (module/engine/ext/ext_slots.inc, the
one place that holds the slot numbers). A call written with the number, such
as `qvoThread_13(0)` or `SoundEvents_0(...)`, says nothing to a reader and
bypasses that table, so it is listed as "file:line: call". A numbered name is
`<extension>_<digits>` followed by an opening parenthesis, where the
extension is any `qvo...` name or one that module/engine/ext/ext_list.inc
lists. Comments and literals are skipped. The folders default to module,
extensions, common and tests (but for the structure checks' planted trees);
the script fails when it lists a call.
"""
import os
import re
import sys

from test_only_functions import strip

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
EXTENSION_LIST = "module/engine/ext/ext_list.inc"
DEFAULT_FOLDERS = ("module", "extensions", "common", "tests")
# The checks' own planted trees.
SKIPPED_FOLDERS = ("tests/structure/fixtures",)


def extension_names(root):
    path = os.path.join(root, EXTENSION_LIST)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as listing:
        return re.findall(r"^QK_EXT\((\w+),", listing.read(), re.M)


def numbered_calls(root, folders):
    names = sorted(set(extension_names(root)) | {"qvo[A-Za-z]+"}, key=len, reverse=True)
    call = re.compile(r"\b(?:" + "|".join(names) + r")_[0-9]+\s*\(")
    for folder in folders:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders[:] = sorted(
                name for name in subfolders
                if os.path.relpath(os.path.join(directory, name), root) not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    raw = source.read()
                original = raw.split("\n")
                for number, line in enumerate(strip(raw).split("\n"), 1):
                    if call.search(line):
                        yield f"{os.path.relpath(path, root)}:{number}: {original[number - 1].strip()}"


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = argv[1]
    found = list(numbered_calls(root, argv[2:] or DEFAULT_FOLDERS))
    if found:
        print("calls of an extension slot by number (call its named wrapper):")
        print("\n".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
