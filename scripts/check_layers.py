#!/usr/bin/env python3
"""Checks every #include of the product folders against the table of allowed
dependencies in CONTRIBUTING.md; prints each include that breaks it."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def allowed_table():
    table = {}
    text = open(os.path.join(root, "CONTRIBUTING.md"), encoding="utf-8").read()
    for row in re.findall(r"^\s*\| (`[^|]+) \| ([^|]+) \|$", text, re.M):
        folders = re.findall(r"`([a-z]+)/`", row[0])
        uses = {u.strip() for u in row[1].split(",") if u.strip() != "nothing of ours"}
        for folder in folders:
            table[folder] = uses
    return table


def main():
    table = allowed_table()
    if not table:
        print("check_layers: no dependency table in CONTRIBUTING.md")
        return 1
    faults = 0
    for folder, uses in sorted(table.items()):
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c", ".rc")):
                    continue
                path = os.path.join(dirpath, name)
                for number, line in enumerate(open(path, encoding="latin-1"), 1):
                    m = re.match(r'\s*#\s*include\s*"([a-z]+)/', line)
                    if m and m.group(1) in table and m.group(1) != folder and m.group(1) not in uses:
                        print(f"{os.path.relpath(path, root)}:{number}: {folder}/ may not include {m.group(1)}/")
                        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
