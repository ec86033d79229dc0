#!/usr/bin/env python3
"""Prints the value of KEY in a desktop entry after the desktop-entry rules: string escapes,
then for Exec the quoting of arguments and the doubled percent sign (one argument a line).

    desktop_entry_value.py ENTRY KEY
"""
import sys

entry, key = sys.argv[1], sys.argv[2]
raw = None
for line in open(entry, encoding="utf-8"):
    if line.startswith(key + "="):
        raw = line.rstrip("\n")[len(key) + 1:]
if raw is None:
    sys.exit("no " + key)
escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
value, i = "", 0
while i < len(raw):
    if raw[i] == "\\" and i + 1 < len(raw):
        value += escapes.get(raw[i + 1], "\\" + raw[i + 1])
        i += 2
    else:
        value += raw[i]
        i += 1
if key == "Exec":
    args, current, quoted, i = [], "", False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and value[i + 1] in '"`$\\':
            current += value[i + 1]
            i += 1
        elif c == '"':
            quoted = not quoted
        elif c == " " and not quoted:
            args.append(current)
            current = ""
        else:
            current += c
        i += 1
    args.append(current)
    value = "\n".join(a.replace("%%", "%") for a in args)
print(value)
