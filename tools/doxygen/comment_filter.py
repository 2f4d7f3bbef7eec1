#!/usr/bin/env python3
"""Doxygen's input filter for the library's headers.

The headers are commented for people reading the code, with plain //
comments. This hands Doxygen the comments that document a declaration:

- a run of whole-line // comments directly above a declaration (no blank
  line, preprocessor line or closing brace between) becomes ///;
- a // comment after a member or enumerator on the same line becomes ///<.

Section rules ("// ---- window ----") and comments inside function bodies
(indented deeper than a class member) stay plain. The file is read as UTF-8
and written to standard output, line for line, so Doxygen's line numbers
hold.
"""
import re
import sys

RULE = re.compile(r"^\s*// -{3,}")
WHOLE = re.compile(r"^(\s*)//(?!/)(.*)$")
TRAILING = re.compile(r"^(\s*[^\s/\"][^\"]*?[;,]\s*)//(?![/<])\s?(.*)$")
MEMBER_INDENT = 4  # namespace scope at 0, class members at 4


def is_declaration(line):
    text = line.strip()
    if not text or text.startswith(("#", "//", "}", "public:", "protected:", "private:")):
        return False
    return True


def main(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = list(lines)
    i = 0
    while i < len(lines):
        m = WHOLE.match(lines[i])
        if not m or RULE.match(lines[i]):
            t = TRAILING.match(lines[i])
            if t and len(t.group(1)) - len(t.group(1).lstrip()) <= MEMBER_INDENT:
                out[i] = t.group(1) + "///< " + t.group(2)
            i += 1
            continue
        start = i
        while i < len(lines) and WHOLE.match(lines[i]) and not RULE.match(lines[i]):
            i += 1
        indent = len(m.group(1))
        if i < len(lines) and indent <= MEMBER_INDENT and is_declaration(lines[i]):
            for k in range(start, i):
                out[k] = re.sub(r"^(\s*)//", r"\1///", lines[k], count=1)
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
