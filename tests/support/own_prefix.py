#!/usr/bin/env python3
"""Runs a Windows test program in a copy of the Wine prefix, with a server and
a virtual display of its own, so that it shares neither named objects nor
the screen with the tests beside it.

--dpi N sets the copy's screen DPI: Wine reads it once, when a session
starts, from the registry. ORB_TEST_DPI tells the program which DPI it
should see.

Usage: own_prefix.py [--dpi N] --work DIR --wine RUNNER PROGRAM [ARGS...]
Exits 77 (skipped) without Xvfb.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from wine_isolation import Isolation, runner_prefix  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dpi", type=int)
    ap.add_argument("--work", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("program", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    if not shutil.which("Xvfb"):
        print("skipped: no Xvfb for a display of its own; scripts/test.sh installs it")
        return 77

    # Wine reads programs wrongly from a folder shared into a virtual machine
    # (the i386 guest's build folder), and the tests run copies of programs
    # from the prefix's temporary folder: there, ORB_PREFIX_COPIES names a
    # folder of the machine's own for the copy.
    work = args.work
    if os.environ.get("ORB_PREFIX_COPIES"):
        work = os.path.join(os.environ["ORB_PREFIX_COPIES"], os.path.basename(args.work))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    registry = []
    env = dict(os.environ)
    if args.dpi:
        registry.append((r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", args.dpi))
        env["ORB_TEST_DPI"] = str(args.dpi)
    isolation = Isolation(work, runner_prefix(args.wine), registry=registry)
    try:
        env.update(WINEPREFIX=os.environ["WINEPREFIX"], DISPLAY=os.environ["DISPLAY"])
        return subprocess.run([args.wine] + args.program, env=env).returncode
    finally:
        isolation.close()


if __name__ == "__main__":
    sys.exit(main())
