#!/usr/bin/env python3
"""Runs "orb6inspect list" on a generated edge-case folder and checks every
line. Usage: inspect_list_test.py WORKDIR GENERATOR [--windows] INSPECTOR..."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from winpath import windows_path  # noqa: E402

work, generator = sys.argv[1], sys.argv[2]
args = sys.argv[3:]
windows = args[0] == "--windows"
if windows:
    args = args[1:]

shutil.rmtree(work, ignore_errors=True)
folder = subprocess.run([sys.executable, generator, "edge", work, "--sparse"],
                        check=True, capture_output=True, text=True).stdout.strip()
arg = windows_path(folder) if windows else folder


def record_line(key, name, when):
    """A line of the hand-over record, as the tool writes it (FNV-1a 64 check)."""
    fields = "%s\t%s\t%d" % (key, name, when)
    h = 14695981039346656037
    for b in fields.encode():
        h = ((h ^ b) * 1099511628211) % (1 << 64)
    return "%s\t%016x\n" % (fields, h)


# A.B.orb6 (serial AB, start 1300000000) handed over at 1800000000.
os.makedirs(work, exist_ok=True)
record = os.path.join(work, "HandOvers.txt")
with open(record, "w", newline="") as f:
    f.write(record_line("SAB@1300000000", "A.B.orb6", 1800000000))
env = dict(os.environ, TZ="UTC")
run = subprocess.run(args + ["list", "-record", windows_path(record) if windows else record, arg],
                     capture_output=True, text=True, env=env)
missing = subprocess.run(args + ["list", arg + "-missing"], capture_output=True, text=True, env=env)
shutil.rmtree(work, ignore_errors=True)

failures = []
if run.returncode != 0:
    failures.append("exit code %d: %s" % (run.returncode, run.stderr))
if missing.returncode == 0:
    failures.append("a missing folder exits with 0")

records, skipped = {}, {}
for line in run.stdout.splitlines():
    cells = line.rstrip("\r").split("\t")
    if cells[0] == "record" and len(cells) == 8:
        records[cells[1]] = cells[2:]
    elif cells[0] == "skipped" and len(cells) == 3:
        skipped[cells[1]] = cells[2]
    else:
        failures.append("unexpected line: %r" % line)

start = "2011-03-13 07:06:40"
expected_records = {
    "only-columns.orb6": ["N/A", "", "25", "Vib", "NO", "-"],
    "outer-settings.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "serial-case.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "serial-twice.orb6": ["N/A", "first", None, "Vib", "NO", "-"],
    "serial-controls.orb6": ["N/A", "A\\tB\\nC\\D", None, "Vib", "NO", "-"],
    "mode7.orb6": ["N/A", "", None, "WB", "NO", "-"],
    "mode-1.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "raw-beside.orb6": ["N/A", "", None, "Vib", "YES", "-"],
    "raw-sibling.orb6": ["N/A", "", None, "Vib", "YES", "-"],
    "raw-missing.orb6": ["N/A", "", None, "Vib", "YES*", "-"],
    "raw-not-stored.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "A.B.orb6": [None if windows else start, "AB", None, "HA", "YES", "2027-01-15T08:00:00Z"],
    "zero-byte.orb6": ["N/A", "Z1", None, "Vib", "NO", "-"],
}
expected_skipped = {
    "bom.orb6": "parse error: Invalid value. (offset 0)",
    "empty.orb6": "parse error: The document is empty. (offset 0)",
    "blank.orb6": "parse error: The document is empty. (offset 5)",
    "notjson.orb6": "parse error: Invalid value. (offset 0)",
    "trailing-comma.orb6": "parse error: Missing a name for object member. (offset 25)",
    "deep.orb6": "parse error: Nesting too deep. (offset 1029)",
    "columns-array.orb6": "not a measurement",
    "columns-string.orb6": "not a measurement",
    "root-array.orb6": "not a measurement",
    "no-columns.orb6": "not a measurement",
    "folder.orb6": "cannot be opened",
    "huge.orb6": "too big (over 1 GiB)",
}
if set(records) != set(expected_records):
    failures.append("records %s" % sorted(set(records) ^ set(expected_records)))
for name, cells in expected_records.items():
    for want, got in zip(cells, records.get(name, [])):
        if want is not None and want != got:
            failures.append("%s: %r, expected %r" % (name, got, want))
if windows and records.get("A.B.orb6", ["N/A"])[0] in ("N/A", ""):
    failures.append("A.B.orb6 has no start time text")
if skipped != expected_skipped:
    failures.append("skipped %s" % sorted(set(skipped.items()) ^ set(expected_skipped.items())))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
