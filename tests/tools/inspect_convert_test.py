#!/usr/bin/env python3
"""Runs "orb6inspect convert" and "dump" on generated measurements and checks
what they say. Usage: inspect_convert_test.py WORKDIR GENERATOR [--windows] INSPECTOR..."""
import glob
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


def path(p):
    return windows_path(p) if windows else p


def run(*words):
    return subprocess.run(args + list(words), capture_output=True, text=True)


shutil.rmtree(work, ignore_errors=True)
subprocess.run([sys.executable, generator, "realistic", work + "/meter", "--count", "2",
                "--rows", "20"], check=True, capture_output=True)
failures = []
for meas in sorted(glob.glob(work + "/meter/**/*.orb6", recursive=True)):
    name = os.path.basename(meas)
    out = work + "/" + name + ".hst"
    conv = run("convert", path(meas), path(out))
    if conv.returncode != 0:
        failures.append("convert %s: %s" % (name, conv.stderr))
        continue
    dump = run("dump", path(out), "1")
    lines = dump.stdout.replace("\r", "").splitlines()
    if dump.returncode != 0 or not lines:
        failures.append("dump %s: exit %d %s" % (name, dump.returncode, dump.stdout))
        continue
    if lines[0] != "version 5, complete 1, 20 rows of 267 values, 5 channels, data at 18496":
        failures.append("dump %s: %r" % (name, lines[0]))
    if "NAME  NAME             " + name not in lines:
        failures.append("dump %s: no NAME entry" % name)
    # A file cut short is a framing fault.
    with open(out, "r+b") as f:
        f.truncate(os.path.getsize(out) - 2)
    cut = run("dump", path(out))
    if cut.returncode != 1 or "framing fault" not in cut.stdout:
        failures.append("dump of a cut file: exit %d %r" % (cut.returncode, cut.stdout))

# ROWS: how many rows, digits only; anything else is refused as a usage error
# before the file is read.
first = sorted(glob.glob(work + "/meter/**/*.orb6", recursive=True))[0]
rows_file = work + "/rows.hst"
run("convert", path(first), path(rows_file))
for rows, shown in (("0", 0), ("2", 2), ("4294967295", 20)):
    dump = run("dump", path(rows_file), rows)
    printed = sum(line.startswith("row ") for line in dump.stdout.splitlines())
    if (dump.returncode, printed) != (0, shown):
        failures.append("dump ROWS %r: exit %d, %d rows" % (rows, dump.returncode, printed))
for rows in ("abc", "12abc", "-1", "+1", " 1", "", "4294967296", "99999999999999999999"):
    dump = run("dump", path(rows_file), rows)
    if dump.returncode != 2 or dump.stdout or "ROWS" not in dump.stderr:
        failures.append("dump ROWS %r: exit %d %r %r" % (rows, dump.returncode,
                                                         dump.stdout[:60], dump.stderr))

missing = run("convert", path(work + "/meter/none.orb6"), path(work + "/none.hst"))
if missing.returncode != 1 or os.path.exists(work + "/none.hst"):
    failures.append("a missing measurement: exit %d" % missing.returncode)
shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
