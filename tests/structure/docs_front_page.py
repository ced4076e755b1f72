#!/usr/bin/env python3
"""Checks that the README stays a front page and that the pages it leads to are there.

Usage: docs_front_page.py <source root>

The README has fewer than 150 lines; no line of it or of the pages under
docs/ is over 120 characters; every
relative link in the README and in the pages under docs/ (pictures
included) names a file that exists, and a link's #anchor names a heading of
the page it points to. Links to other sites and links inside code are not
followed. Prints one line a fault and fails if there is one.
"""
import os
import re
import sys

MOST_LINES = 149
MOST_CHARACTERS = 120

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
INLINE_CODE = re.compile(r"`[^`]*`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """The lines outside fenced code: each line's number, the line, and the line with its inline code blanked."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line, INLINE_CODE.sub("``", line)


def anchor_of(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens."""
    text = heading.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_in(path):
    anchors, seen = set(), {}
    with open(path, encoding="utf-8") as page:
        for _, line, _ in prose_lines(page.read()):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = anchor_of(match.group(1))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            anchors.add(anchor if count == 0 else f"{anchor}-{count}")
    return anchors


def link_faults(root, page):
    faults = []
    with open(os.path.join(root, page), encoding="utf-8") as source:
        text = source.read()
    for number, _, prose in prose_lines(text):
        for target in LINK.findall(prose):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # another site, or mail
            path, _, anchor = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            full = os.path.join(root, where)
            if not os.path.exists(full):
                faults.append(f"{page}:{number}: the link {target} names a missing file {where}")
            elif anchor and where.endswith(".md") and anchor not in anchors_in(full):
                faults.append(f"{page}:{number}: the link {target} names no heading of {where}")
    return faults


def length_faults(root, page):
    with open(os.path.join(root, page), encoding="utf-8") as source:
        lines = source.read().splitlines()
    faults = []
    if page == "README.md" and len(lines) > MOST_LINES:
        faults.append(f"README.md: {len(lines)} lines; a front page has at most {MOST_LINES}")
    for number, line in enumerate(lines, 1):
        if len(line) > MOST_CHARACTERS:
            faults.append(f"{page}:{number}: {len(line)} characters; a line has at most {MOST_CHARACTERS}")
    return faults


def pages(root):
    found = ["README.md"]
    for folder, _, files in os.walk(os.path.join(root, "docs")):
        for name in sorted(files):
            if name.endswith(".md"):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = sys.argv[1]
    faults = []
    for page in pages(root):
        faults += length_faults(root, page) + link_faults(root, page)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
