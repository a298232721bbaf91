#!/usr/bin/env python3
"""What each test program took in the i386 guest against its limit there.

Usage: guest_times.py BUILD_FOLDER JUNIT_FILE
Prints one line per program, slowest first, and a warning for each past
60 % of its limit: that program is the next to split (or its GUEST_SECONDS to
raise, where the guest got slower as a whole). Exits 0: the limit itself
fails a program that reaches it.
"""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET


def limits(build):
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True,
                           text=True, check=True).stdout
    result = {}
    for test in json.loads(shown)["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "TIMEOUT":
                result[test["name"]] = float(prop["value"])
    return result


def main():
    build, junit = sys.argv[1:3]
    limit = limits(build)
    times = [(float(case.get("time", 0)), case.get("name"),
              "failed" if case.find("failure") is not None else
              "skipped" if case.find("skipped") is not None else "passed")
             for case in ET.parse(junit).getroot().iter("testcase")]
    near = []
    for seconds, name, status in sorted(times, reverse=True):
        cap = limit.get(name)
        share = "%3.0f %%" % (100 * seconds / cap) if cap else "    -"
        print("%-24s %6.0f s of %6s s  %s  %s" % (name, seconds, "%.0f" % cap if cap else "-",
                                                  share, status))
        if cap and seconds > 0.6 * cap:
            near.append("%s took %.0f s of its %.0f s limit" % (name, seconds, cap))
    for line in near:
        print("warning: %s: split it before it fails" % line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
