#!/usr/bin/env python3
"""Checks that every program in the given zips is large-address-aware.

Usage: check_large_address.py ZIP...
Prints one line per program; exits 1 when one lacks the flag or is no
Windows program.
"""
import struct
import sys
import zipfile

LARGE_ADDRESS_AWARE = 0x0020  # COFF header Characteristics
MACHINES = {0x014C: "i386", 0x8664: "x86-64"}


def characteristics(data):
    """(machine, characteristics) from a PE image's COFF header."""
    if data[:2] != b"MZ" or len(data) < 0x40:
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    flags = struct.unpack_from("<H", data, pe + 4 + 18)[0]
    return machine, flags


def main(zips):
    failed = 0
    for path in zips:
        with zipfile.ZipFile(path) as z:
            programs = [n for n in z.namelist() if n.lower().endswith(".exe")]
            if not programs:
                print("%s: no program in it" % path, file=sys.stderr)
                failed += 1
            for name in programs:
                try:
                    machine, flags = characteristics(z.read(name))
                except (ValueError, struct.error) as e:
                    print("%s: %s: not a Windows program (%s)" % (path, name, e), file=sys.stderr)
                    failed += 1
                    continue
                arch = MACHINES.get(machine, "machine 0x%04X" % machine)
                if flags & LARGE_ADDRESS_AWARE:
                    print("%s: %s (%s) is large-address-aware" % (path, name, arch))
                else:
                    print("%s: %s (%s) is NOT large-address-aware (Characteristics 0x%04X): "
                          "link it with -Wl,--large-address-aware" % (path, name, arch, flags),
                          file=sys.stderr)
                    failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
