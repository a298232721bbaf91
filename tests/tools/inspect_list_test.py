#!/usr/bin/env python3
"""Runs "orb6inspect list" on a generated edge-case folder and checks every
line, their order, and what it says of folders without a measurement. Runs
in the time zone of its environment (TZ; its CTest entries run it in more
than one). Usage: inspect_list_test.py WORKDIR GENERATOR [--windows] INSPECTOR..."""
import os
import shutil
import subprocess
import sys
import time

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


def path(p):
    return windows_path(p) if windows else p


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


def listing(where, *words):
    return subprocess.run(args + ["list"] + list(words) + [path(where)], capture_output=True,
                          text=True)


run = listing(folder, "-record", path(record))
missing = listing(folder + "-missing")
# Listed, but nothing to show: said, with an exit status of its own.
empty = os.path.join(work, "empty")
damaged = os.path.join(work, "damaged")
os.makedirs(empty)
os.makedirs(damaged)
with open(os.path.join(damaged, "bad.orb6"), "w") as f:
    f.write("not a measurement")
nothing = {"an empty folder": (listing(empty), ""),
           "only a damaged file": (listing(damaged), "skipped\tbad.orb6\t")}
shutil.rmtree(work, ignore_errors=True)

failures = []
if run.returncode != 0:
    failures.append("exit code %d: %s" % (run.returncode, run.stderr))
if missing.returncode != 1:
    failures.append("a missing folder exits with %d" % missing.returncode)
for what, (result, out) in nothing.items():
    if (result.returncode, "no measurement in" in result.stderr) != (3, True) \
            or not result.stdout.replace("\r", "").startswith(out):
        failures.append("%s: exit %d, %r, %r" % (what, result.returncode, result.stdout,
                                                 result.stderr))

records, skipped = {}, {}
for line in run.stdout.splitlines():
    cells = line.rstrip("\r").split("\t")
    if cells[0] == "record" and len(cells) == 8:
        records[cells[1]] = cells[2:]  # in the order printed
    elif cells[0] == "skipped" and len(cells) == 3:
        skipped[cells[1]] = cells[2]
    else:
        failures.append("unexpected line: %r" % line)

# Local time, in one format on both builds.
start = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(1300000000))
# In the dialog's default order: by name, descending, letter case aside.
expected_records = {
    "zero-byte.orb6": ["N/A", "Z1", None, "Vib", "NO", "-"],
    "serial-twice.orb6": ["N/A", "first", None, "Vib", "NO", "-"],
    "serial-controls.orb6": ["N/A", "A\\tB\\nC\\D", None, "Vib", "NO", "-"],
    "serial-case.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "raw-sibling.orb6": ["N/A", "", None, "Vib", "YES", "-"],
    "raw-not-stored.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "raw-missing.orb6": ["N/A", "", None, "Vib", "YES*", "-"],
    "raw-beside.orb6": ["N/A", "", None, "Vib", "YES", "-"],
    "outer-settings.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    "only-columns.orb6": ["N/A", "", "25", "Vib", "NO", "-"],
    "mode7.orb6": ["N/A", "", None, "WB", "NO", "-"],
    "mode-1.orb6": ["N/A", "", None, "Vib", "NO", "-"],
    # Handed over at 1800000000: in UTC whatever the zone.
    "A.B.orb6": [start, "AB", None, "HA", "YES", "2027-01-15T08:00:00Z"],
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
if list(records) != list(expected_records):
    failures.append("records in the order %s" % list(records))
for name, cells in expected_records.items():
    for want, got in zip(cells, records.get(name, [])):
        if want is not None and want != got:
            failures.append("%s: %r, expected %r" % (name, got, want))
if skipped != expected_skipped:
    failures.append("skipped %s" % sorted(set(skipped.items()) ^ set(expected_skipped.items())))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
