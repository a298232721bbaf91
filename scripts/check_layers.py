#!/usr/bin/env python3
"""Checks every #include of the product folders, bench/, fuzz/ and tests/
against the dependencies CONTRIBUTING.md allows; prints each include that
breaks them. --self-test: checks that seeded bad includes are caught, then
the tree."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed_table():
    table = {}
    text = open(os.path.join(root, "CONTRIBUTING.md"), encoding="utf-8").read()
    for row in re.findall(r"^\s*\| (`[^|]+) \| ([^|]+) \|$", text, re.M):
        folders = re.findall(r"`([a-z]+)/`", row[0])
        uses = {u.strip() for u in row[1].split(",") if u.strip() != "nothing of ours"}
        for folder in folders:
            table[folder] = uses
    return table


def folder_of(rel):
    """The folder a file belongs to: its first folder, a test suite's own."""
    parts = rel.split("/")
    if len(parts) < 2 or not os.path.isdir(os.path.join(root, parts[0])):
        return None
    if parts[0] == "tests" and len(parts) > 2:
        return "tests/" + parts[1]
    return parts[0]


def may_use(folder, table):
    if folder in table:
        return table[folder] | {folder}
    # bench/, fuzz/ and every test suite: the whole product and tests/support/.
    return set(table) | {"tests/support", folder}


def reached(rel, line):
    """The folder an include line of the file rel reaches, if one of ours."""
    m = INCLUDE.match(line)
    if not m:
        return None
    quoted, name = m.group(1) == '"', m.group(2)
    here = os.path.dirname(os.path.join(root, rel))
    # The compiler's search: the includer's folder for quotes, then the
    # include paths the build sets (the root and res/).
    bases = ([here] if quoted else []) + [root, os.path.join(root, "res")]
    found = [b for b in bases if os.path.exists(os.path.join(b, name))]
    if found:
        base = found[0]
    elif quoted and name.startswith("."):
        base = here
    else:
        base = root
    target = os.path.relpath(os.path.normpath(os.path.join(base, name)), root)
    return None if target.startswith("..") else folder_of(target.replace(os.sep, "/"))


def check_line(rel, line, table):
    folder, target = folder_of(rel), reached(rel, line)
    if target is None or target in may_use(folder, table):
        return None
    return f"{folder}/ may not include {target}/"


def check_tree(table):
    faults = 0
    folders = sorted(table) + ["bench", "fuzz", "tests"]
    for top in folders:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c", ".rc")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                for number, line in enumerate(open(os.path.join(root, rel), encoding="latin-1"), 1):
                    fault = check_line(rel, line, table)
                    if fault:
                        print(f"{rel}:{number}: {fault}")
                        faults += 1
    return faults


# (including file, include line, whether it breaks the table)
SEEDS = [
    ("meas/FolderScan.cpp", '#include "../ui/ORB600MainDlg.h"', True),
    ("meas/FolderScan.cpp", '#include <ui/ORB600MainDlg.h>', True),
    ("meas/FolderScan.cpp", '#include "ui/ORB600MainDlg.h"', True),
    ("meas/FolderScan.cpp", '# include "../framework/Handle.h"', False),
    ("meas/FolderScan.cpp", '#include "resource.h"', True),
    ("ui/ORB600MainDlg.cpp", '#include "resource.h"', False),
    ("ui/ORB600MainDlg.cpp", '#include "../../elsewhere/x.h"', False),
    ("exchange/ZrExchangeClient.cpp", '#include "../bench/x.h"', True),
    ("tests/framework/WinMainTest.cpp", '#include "tests/ui/UiHarness.h"', True),
    ("tests/framework/WinMainTest.cpp", '#include "../ui/UiHarness.h"', True),
    ("tests/framework/WinMainTest.cpp", '#include "../../ui/ORB600MainDlg.h"', False),
    ("tests/framework/WinMainTest.cpp", '#include "../support/ToolProcess.h"', False),
    ("tests/support/ToolProcess.cpp", '#include "tests/ui/UiHarness.h"', True),
    ("tests/ui/UiHarness.cpp", '#include "UiHarness.h"', False),
    ("bench/list_bench.cpp", '#include "tests/support/MeterJson.h"', False),
    ("bench/list_bench.cpp", '#include "tests/ui/UiHarness.h"', True),
    ("fuzz/ORB600JsonFuzz.cpp", '#include <gtest/gtest.h>', False),
]


def self_test(table):
    wrong = 0
    for rel, line, bad in SEEDS:
        if (check_line(rel, line, table) is not None) != bad:
            print(f"self-test: {rel}: {line} {'passed' if bad else 'was rejected'}")
            wrong += 1
    return wrong + check_tree(table)


def main():
    table = allowed_table()
    if not table:
        print("check_layers: no dependency table in CONTRIBUTING.md")
        return 1
    faults = self_test(table) if "--self-test" in sys.argv[1:] else check_tree(table)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
