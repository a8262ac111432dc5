#!/usr/bin/python3
"""Lists the project's functions whose definitions run over a number of lines (60 unless told).

It reads a configured build's compile_commands.json and parses each translation unit with
libclang (Debian's python3-clang, which tools/install-deps brings), so a function is what the
compiler sees: a definition's lines run from its first token to its closing brace, and a lambda
counts inside the function that holds it. Functions in the build folder, the tests and system
headers are left out. A function that is a list of data (an option table, an operation table)
is named in TABLES with the reason, and is listed apart rather than as a long function.

    tools/long_functions.py                      # the release build's compile commands
    tools/long_functions.py --build build/debug --limit 40

Exit 0 when nothing but tables is over the limit, 1 otherwise, 2 on bad use.
"""
import argparse
import os
import shlex
import sys
from concurrent.futures import ThreadPoolExecutor

import clang.cindex as ci

# Qualified name -> why it stays one function.
TABLES = {}

FUNCTION_KINDS = {
    ci.CursorKind.FUNCTION_DECL,
    ci.CursorKind.CXX_METHOD,
    ci.CursorKind.CONSTRUCTOR,
    ci.CursorKind.DESTRUCTOR,
    ci.CursorKind.CONVERSION_FUNCTION,
    ci.CursorKind.FUNCTION_TEMPLATE,
}
SCOPE_KINDS = {
    ci.CursorKind.NAMESPACE,
    ci.CursorKind.CLASS_DECL,
    ci.CursorKind.STRUCT_DECL,
    ci.CursorKind.CLASS_TEMPLATE,
    ci.CursorKind.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION,
    ci.CursorKind.UNION_DECL,
    ci.CursorKind.LINKAGE_SPEC,
    ci.CursorKind.UNEXPOSED_DECL,
}
LEFT_OUT = ("build/", "tests/", "fuzz/", "bench/")


def qualified_name(cursor):
    parts = []
    c = cursor
    while c is not None and c.kind != ci.CursorKind.TRANSLATION_UNIT:
        if c.spelling:
            parts.append(c.spelling)
        c = c.semantic_parent
    return "::".join(reversed(parts))


def compile_args(entry):
    """The command's arguments without the compiler, the output and the source itself."""
    args = list(entry.arguments)[1:]
    kept = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", entry.filename) or a.startswith("-Werror"):
            continue
        kept.append(a)
    return kept


def functions_in(entry, root):
    """(relative path, line, lines, name) of every function defined in the project's own files."""
    index = ci.Index.create()
    path = os.path.join(entry.directory, entry.filename)
    tu = index.parse(path, args=compile_args(entry))
    found = []

    def own(cursor):
        f = cursor.location.file
        if f is None:
            return None
        rel = os.path.relpath(os.path.realpath(f.name), root)
        if rel.startswith("..") or rel.startswith(LEFT_OUT):
            return None
        return rel

    def walk(cursor):
        for child in cursor.get_children():
            rel = own(child)
            if rel is None:
                continue
            if child.kind in FUNCTION_KINDS:
                if child.is_definition():
                    lines = child.extent.end.line - child.extent.start.line + 1
                    found.append((rel, child.extent.start.line, lines, qualified_name(child)))
            elif child.kind in SCOPE_KINDS:
                walk(child)

    walk(tu.cursor)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    return found, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release",
                        help="folder holding compile_commands.json (default build/release)")
    parser.add_argument("--limit", type=int, default=60, help="most lines allowed (default 60)")
    parser.add_argument("--jobs", type=int, default=3, help="files parsed at once (default 3)")
    opts = parser.parse_args()

    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.realpath(opts.build)
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print(f"long_functions: no compile_commands.json in {opts.build}; configure a preset first",
              file=sys.stderr)
        return 2
    db = ci.CompilationDatabase.fromDirectory(build)
    entries = [e for e in db.getAllCompileCommands()
               if e.filename.endswith((".cpp", ".cxx", ".cc"))]

    definitions = {}
    problems = []
    with ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for found, errors in pool.map(lambda e: functions_in(e, root), entries):
            for rel, line, lines, name in found:
                definitions[(rel, line)] = (lines, name)
            problems.extend(errors)
    if problems:
        for d in problems[:10]:
            print(f"long_functions: parse error: {d}", file=sys.stderr)
        return 2

    long_ones = sorted(((lines, name, rel, line) for (rel, line), (lines, name)
                        in definitions.items() if lines > opts.limit), key=lambda t: (-t[0], t[1]))
    tables = [t for t in long_ones if t[1] in TABLES]
    others = [t for t in long_ones if t[1] not in TABLES]
    for lines, name, rel, line in others:
        print(f"{lines:4d}  {name}  ({rel}:{line})")
    print(f"{len(others)} functions over {opts.limit} lines")
    for lines, name, rel, line in tables:
        print(f"{lines:4d}  {name}  ({rel}:{line})  table: {TABLES[name]}")
    return 1 if others else 0


if __name__ == "__main__":
    sys.exit(main())
