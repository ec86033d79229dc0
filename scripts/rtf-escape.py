#!/usr/bin/env python3
"""Rewrites RTF files written in UTF-8 as plain 7-bit RTF, in place.

Characters of code page 1252 become \\'hh escapes and every other character a \\uN
escape with "?" as its fallback, so the documents read the same under any reader.
Usage: rtf-escape.py FILE...
"""
import sys


def escape(text: str) -> str:
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        try:
            byte = ch.encode("cp1252")
            out.append("\\'%02x" % byte[0])
        except UnicodeEncodeError:
            code = ord(ch)
            if code > 0xFFFF:
                raise SystemExit("character outside the basic plane: U+%04X" % code)
            out.append("\\u%d?" % (code - 65536 if code > 32767 else code))
    return "".join(out)


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        source = f.read()
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write(escape(source))
