#!/usr/bin/env python3
"""Runs a Windows test program at another screen DPI.

Wine reads the DPI once, when a session starts, from the registry: the
program runs in a copy of the Wine prefix set to that DPI, with a server and
a virtual display of its own, so the tests beside it keep theirs.
ORB_TEST_DPI tells the program which DPI it should see.

Usage: at_dpi.py --dpi N --work DIR --wine RUNNER PROGRAM [ARGS...]
Exits 77 (skipped) without Xvfb.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from wine_isolation import Isolation, runner_prefix  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dpi", type=int, required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("program", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    if not shutil.which("Xvfb"):
        print("skipped: no Xvfb for a display of its own; scripts/test.sh installs it")
        return 77

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    isolation = Isolation(args.work, runner_prefix(args.wine), registry=[
        (r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", args.dpi)])
    try:
        env = dict(os.environ, ORB_TEST_DPI=str(args.dpi))
        return subprocess.run([args.wine] + args.program, env=env).returncode
    finally:
        isolation.close()


if __name__ == "__main__":
    sys.exit(main())
