#!/usr/bin/env python3
"""Lists the production functions that only tests call.

Usage: test_only_functions.py <source root> [--allow <file>] [--backlog <file>] [--counts]

Every function that a production header or source under host/, common/,
module/ or extensions/ declares or defines is looked up by name in the whole
tree: a name that tests use and no production file, benchmark or tool uses
outside its own declarations and definitions is listed as "file:line: name",
at the production header that declares it or, when none does, at the source
that defines it (a declaration in a header under a test folder does not make
the function the tests'). Such a function is production code that exists for
tests alone; a test reaches what it checks through the public face, the node
tree, or one `friend struct <Class>TestAccess` defined beside the tests (its
body lives in the test folder, so it is not production's).

Files whose names hold "test", "fuzz" or "fixture", and folders named test,
test_support, testdata or tests, are tests (but for the host's shipped test
extension); files whose names hold "bench" and folders named bench
are benchmarks. Names are matched as words, so a name that production code
uses anywhere (an override of a virtual the framework calls, a function whose
address a table takes) is not listed.

The allow file names the exceptions, one a line: "<file> <name> <reason>";
'#' starts a comment. A line without a reason, or one that no longer matches
a listed function, is an error. The backlog file names the functions that
still wait for their tests to reach them another way, one name a line: they
are listed and counted but do not fail the script, and a name on the backlog
that is no longer listed is an error, so the backlog only shrinks. --counts
prints the count per top-level folder. The script fails when it lists a
function that is not on the backlog.
"""
import os
import re
import sys

SCANNED = ('abi', 'host', 'common', 'module', 'extensions', 'tools', 'tests')
PRODUCTION = ('host', 'common', 'module', 'extensions')
SOURCES = ('.h', '.hpp', '.inc', '.c', '.cc', '.cpp')
HEADERS = ('.h', '.hpp')
TEST_FOLDERS = {'test', 'test_support', 'testdata', 'tests', 'fixtures'}
BENCH_FOLDERS = {'bench'}
SKIPPED_FOLDERS = {'corpus', 'regressions'}
# Shipped files whose names hold "test": the host's test extension is
# loaded by games, so its callers are production code.
SHIPPED_TEST_NAMED = {'host/core/thread/os_thread/test_ext.h', 'host/core/thread/os_thread/test_ext.cpp'}

WORD = re.compile(r'[A-Za-z_]\w*')
NOT_NAMES = {
    'if', 'for', 'while', 'switch', 'return', 'sizeof', 'alignof', 'decltype', 'static_assert', 'noexcept',
    'alignas', 'operator', 'defined', 'requires', 'explicit', 'throw', 'catch', 'new', 'delete', 'typeid',
    'static_cast', 'const_cast', 'reinterpret_cast', 'dynamic_cast', '__attribute__', 'asm', '__asm__',
}
SKIPPED_STATEMENTS = re.compile(r'^\s*(using|typedef|friend|template\s*<[^;]*>\s*friend)\b')


def kind_of(path):
    """'test', 'bench' or 'production' for a path relative to the root."""
    parts = path.split('/')
    if path in SHIPPED_TEST_NAMED:
        return 'production'
    if parts[0] == 'tests' or TEST_FOLDERS & set(parts[:-1]) or any(w in parts[-1] for w in ('test', 'fuzz', 'fixture')):
        return 'test'
    if BENCH_FOLDERS & set(parts[:-1]) or 'bench' in parts[-1]:
        return 'bench'
    return 'production'


def source_files(root):
    for top in SCANNED:
        for here, folders, files in os.walk(os.path.join(root, top)):
            folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(here, name), root)


def strip(text):
    """The text with comments, string and character literals blanked; lines kept where they were."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j) or ' ')
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_paren = text.find('(', i)
            closing = ')' + text[i + 2:open_paren] + '"'
            j = text.find(closing, open_paren)
            j = n if j < 0 else j + len(closing)
            out.append('""' + '\n' * text.count('\n', i, j))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def without_preprocessor(text):
    """The text with preprocessor lines (and their continuations) blanked."""
    lines, continued = text.split('\n'), False
    for index, line in enumerate(lines):
        if continued or line.lstrip().startswith('#'):
            continued = line.rstrip().endswith('\\')
            lines[index] = ''
    return '\n'.join(lines)


def name_of_statement(statement, class_name):
    """The function a declaration or definition names, else None."""
    if SKIPPED_STATEMENTS.match(statement):
        return None
    statement = re.sub(r'^\s*template\s*<.*?>\s*(?=[A-Za-z_])', '', statement, flags=re.S)
    depth = 0
    for index, c in enumerate(statement):
        if c in '<[':
            depth += 1
        elif c in '>]':
            depth = max(0, depth - 1)
        elif c == '=' and depth == 0:
            return None  # a variable and its value
        elif c == '(':
            words = WORD.findall(statement[:index])
            if not words or not re.search(r'\w\s*$', statement[:index]):
                return None
            name = words[-1]
            before = statement[:index].rstrip()[:-len(name)].rstrip()
            if name in NOT_NAMES or name == class_name or before.endswith('~') or before.endswith('operator'):
                return None
            if name.isupper() or not before and class_name is None and '::' not in statement[:index]:
                return None  # a macro, or a call at file scope
            return name
    return None


def declarations(text):
    """(name, line) of each function declared or defined outside function bodies."""
    found = []
    scopes = []  # per open brace: ('scope', class name) or ('body', None)
    start = 0
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if scopes and scopes[-1][0] == 'body':
            depth = 1
            while i < n and depth:
                depth += {'{': 1, '}': -1}.get(text[i], 0)
                i += 1
            scopes.pop()
            start = i
            continue
        if c in ';{}':
            statement = text[start:i]
            head = re.sub(r'^[\s:]*((public|private|protected)\s*:)?', '', statement)
            class_name = next((name for kind, name in reversed(scopes) if kind == 'scope'), None)
            if c == '}':
                if scopes:
                    scopes.pop()
            elif c == '{' and re.match(r'\s*(namespace|extern\s*"")', head):
                scopes.append(('scope', class_name))
            elif c == '{' and re.match(r'\s*(template\s*<.*>\s*)?(class|struct|union)\b', head, re.S) and '(' not in head:
                words = WORD.findall(head.split(':')[0].replace('final', ''))
                scopes.append(('scope', words[-1] if words else None))
            elif c == '{' and re.match(r'\s*(enum)\b', head):
                scopes.append(('body', None))
            else:
                if c == '{':
                    scopes.append(('body', None))
                name = name_of_statement(head, class_name)
                if name:
                    offset = start + statement.find(head) + head.rfind(name, 0, head.find('(') + 1)
                    found.append((name, text.count('\n', 0, offset) + 1))
            start = i + 1
        i += 1
    return found


def read_allowed(path):
    allowed = {}
    if not path:
        return allowed
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            words = line.split('#', 1)[0].split(None, 2)
            if not words:
                continue
            if len(words) < 3:
                sys.exit(f'{path}:{number}: "<file> <name> <reason>" needs a reason')
            allowed[(words[0], words[1])] = number
    return allowed


def read_backlog(path):
    backlog = {}
    if not path:
        return backlog
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            words = line.split('#', 1)[0].split()
            if words:
                backlog[words[0]] = number
    return backlog


def option(args, name):
    """The value given after the option, taken out of args; None when it is not given."""
    if name not in args:
        return None
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


def main():
    args = sys.argv[1:]
    counts = '--counts' in args
    args = [a for a in args if a != '--counts']
    allow_file = option(args, '--allow')
    backlog_file = option(args, '--backlog')
    if len(args) != 1:
        sys.exit(__doc__)
    root = args[0]

    uses = {}  # name -> {kind: count} of every word outside declarations
    declared = []  # (header, line, name) in production headers
    defined = []  # (source, line, name) in the other production sources
    for path in source_files(root):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            text = strip(source.read())
        kind = kind_of(path)
        for word in WORD.findall(text):
            uses.setdefault(word, {}).setdefault(kind, 0)
            uses[word][kind] += 1
        if kind == 'test':
            continue
        for name, line in declarations(without_preprocessor(text)):
            uses[name][kind] -= 1
            if kind == 'production' and path.split('/')[0] in PRODUCTION:
                (declared if path.endswith(HEADERS) else defined).append((path, line, name))
    # A function that no production header declares is production's all the
    # same when a production source defines it, whoever declares it for the
    # tests: it is listed where its source first names it.
    in_headers = {name for _, _, name in declared}
    first_in_source = {}
    for path, line, name in defined:
        if name not in in_headers:
            first_in_source.setdefault((path, name), line)
    declared += [(path, line, name) for (path, name), line in first_in_source.items()]

    allowed = read_allowed(allow_file)
    listed, used_allowances = [], set()
    for path, line, name in declared:
        kinds = uses.get(name, {})
        if kinds.get('test', 0) > 0 and kinds.get('production', 0) <= 0 and kinds.get('bench', 0) <= 0:
            if (path, name) in allowed:
                used_allowances.add((path, name))
            else:
                listed.append((path, line, name))

    backlog = read_backlog(backlog_file)
    failed = False
    for (path, name), number in sorted(allowed.items(), key=lambda item: item[1]):
        if (path, name) not in used_allowances:
            print(f'{allow_file}:{number}: {path} {name} is no longer called only by tests')
            failed = True
    listed_names = {name for _, _, name in listed}
    for name, number in sorted(backlog.items(), key=lambda item: item[1]):
        if name not in listed_names:
            print(f'{backlog_file}:{number}: {name} is no longer called only by tests: take it off the backlog')
            failed = True
    for path, line, name in listed:
        waiting = name in backlog
        failed = failed or not waiting
        print(f'{path}:{line}: {name}' + (' (on the backlog)' if waiting else ''))
    if counts:
        per_folder = {}
        for path, _, _ in listed:
            top = '/'.join(path.split('/')[:2]) if path.startswith('module/') else path.split('/')[0]
            per_folder[top] = per_folder.get(top, 0) + 1
        for top in sorted(per_folder):
            print(f'{top}: {per_folder[top]}')
    waiting = sum(1 for _, _, name in listed if name in backlog)
    print(f'{len(listed)} production functions called only by tests, {waiting} of them on the backlog')
    if failed:
        sys.exit(1)


if __name__ == '__main__':
    main()
