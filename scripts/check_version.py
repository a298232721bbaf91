#!/usr/bin/env python3
"""Checks that every program and library in the given zips carries a version
resource of the given version: its fixed file and product versions
(VERSION.0) and the FileVersion and ProductVersion texts of each of its
string tables (VERSION).

Usage: check_version.py [--self-test] VERSION ZIP...
       check_version.py --self-test
Prints one line per program; exits 1 when one lacks the resource or carries
another version. --self-test: first checks that made-up programs with a
missing or wrong version are caught, also in zips that name them in any
letter case.
"""
import contextlib
import io
import struct
import sys
import zipfile

RT_VERSION = 16
RESOURCE_TABLE = 2  # among the optional header's data directories
SUBDIRECTORY = 0x80000000
FIXED_SIGNATURE = 0xFEEF04BD


def align4(n):
    return (n + 3) & ~3


def resource_table(data):
    """(offset of the resource directory in the file, a function that maps an
    RVA to its offset in the file); None for the offset without resources."""
    if data[:2] != b"MZ" or len(data) < 0x40:
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x10B:
        directories = optional + 96
    elif magic == 0x20B:
        directories = optional + 112
    else:
        raise ValueError("optional header of unknown kind 0x%04X" % magic)
    table = optional + optional_size
    spans = []
    for i in range(count):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((rva, max(size, raw_size), raw))

    def file_offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("RVA 0x%X lies in no section" % rva)

    entries = struct.unpack_from("<I", data, directories - 4)[0]
    if entries <= RESOURCE_TABLE:
        return None, file_offset
    rva, size = struct.unpack_from("<II", data, directories + 8 * RESOURCE_TABLE)
    return (file_offset(rva) if size else None), file_offset


def directory(data, base, offset):
    """The entries (id, is a subdirectory, offset) of one resource directory."""
    named, ids = struct.unpack_from("<12xHH", data, base + offset)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        yield name, bool(target & SUBDIRECTORY), target & ~SUBDIRECTORY


def version_resources(data):
    """The bytes of every version resource of a PE image (any name, any language)."""
    base, file_offset = resource_table(data)
    if base is None:
        return []
    found = []
    for type_id, is_dir, types in directory(data, base, 0):
        if type_id != RT_VERSION or not is_dir:
            continue
        for _, is_dir, names in directory(data, base, types):
            languages = directory(data, base, names) if is_dir else [(0, False, names)]
            for _, is_dir, leaf in languages:
                if is_dir:
                    raise ValueError("version resource nested too deep")
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = file_offset(rva)
                if start + size > len(data):
                    raise ValueError("version resource runs past the file's end")
                found.append(data[start:start + size])
    return found


def node(blob, offset):
    """One node of a VS_VERSIONINFO tree: (key, value, children, length)."""
    length, value_length, is_text = struct.unpack_from("<HHH", blob, offset)
    if length < 6 or offset + length > len(blob):
        raise ValueError("version node of length %d at %d" % (length, offset))
    end = offset + length
    key_end = offset + 6
    while blob[key_end:key_end + 2] not in (b"\0\0", b""):
        key_end += 2
    key = blob[offset + 6:key_end].decode("utf-16-le")
    pos = align4(key_end + 2)
    # A text's length counts characters; other values count bytes.
    value_end = min(end, pos + value_length * (2 if is_text else 1))
    value = blob[pos:value_end]
    if is_text:
        value = value.decode("utf-16-le").split("\0")[0]
    pos = align4(value_end)
    children = []
    while pos < end:
        child = node(blob, pos)
        children.append(child)
        pos = align4(pos + child[3])
    return key, value, children, length


def version_of(blob):
    """(file version, product version, {string table: {name: text}})."""
    key, fixed, children, _ = node(blob, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("version resource keyed %r" % key)
    if len(fixed) < 52 or struct.unpack_from("<I", fixed)[0] != FIXED_SIGNATURE:
        raise ValueError("no fixed file information")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)

    def numbers(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    tables = {}
    for name, _, blocks, _ in children:
        if name == "StringFileInfo":
            for block, _, strings, _ in blocks:
                tables[block] = {s[0]: s[1] for s in strings}
    return numbers(file_ms, file_ls), numbers(product_ms, product_ls), tables


def check_program(data, version):
    """(what the program says of itself, [what is wrong with its version])."""
    try:
        blobs = version_resources(data)
        if not blobs:
            return "", ["carries no version resource"]
        if len(blobs) > 1:
            return "", ["carries %d version resources" % len(blobs)]
        file_version, product_version, tables = version_of(blobs[0])
    except (ValueError, struct.error, UnicodeDecodeError) as e:
        return "", ["unreadable (%s)" % e]
    wanted = tuple(int(n) for n in version.split(".")) + (0,)
    problems = []
    for what, found in (("file", file_version), ("product", product_version)):
        if found != wanted:
            problems.append("fixed %s version %s" % (what, ".".join(map(str, found))))
    if not tables:
        problems.append("no string table")
    for block, strings in sorted(tables.items()):
        for name in ("FileVersion", "ProductVersion"):
            if strings.get(name) != version:
                problems.append("%s %s is %r" % (block, name, strings.get(name)))
    said = "; ".join("%s %s" % (block, strings.get("FileDescription", "?"))
                     for block, strings in sorted(tables.items()))
    return said, problems


def is_program(name):
    """Whether a zip member is a program or library. Letter case aside, as
    Windows reads file names: the German library ships as .DLL."""
    return name.lower().endswith((".exe", ".dll"))


def check_zips(version, zips):
    failed = 0
    for path in zips:
        with zipfile.ZipFile(path) as z:
            programs = [n for n in z.namelist() if is_program(n)]
            if not programs:
                print("%s: no program in it" % path, file=sys.stderr)
                failed += 1
            for name in programs:
                said, problems = check_program(z.read(name), version)
                if problems:
                    print("%s: %s: not version %s: %s" % (path, name, version, ", ".join(problems)),
                          file=sys.stderr)
                    failed += 1
                else:
                    print("%s: %s is version %s (%s)" % (path, name, version, said))
    return failed


# Made-up programs for the self-test.

def make_node(key, value=b"", children=(), text=False):
    head = (key + "\0").encode("utf-16-le")
    body = head + b"\0" * (align4(6 + len(head)) - 6 - len(head))
    if text:
        raw = (value + "\0").encode("utf-16-le")
        value_length = len(raw) // 2
    else:
        raw = value
        value_length = len(raw)
    body += raw
    for child in children:
        body += b"\0" * (align4(6 + len(body)) - 6 - len(body)) + child
    return struct.pack("<HHH", 6 + len(body), value_length, 1 if text else 0) + body


def make_version(file=(1, 2, 3, 0), product=(1, 2, 3, 0), texts=("1.2.3", "1.2.3"),
                 signature=FIXED_SIGNATURE):
    def pair(v):
        return (v[0] << 16 | v[1], v[2] << 16 | v[3])

    fixed = struct.pack("<13I", signature, 0x10000, *pair(file), *pair(product), 0x3F, 0,
                        0x40004, 1, 0, 0, 0)
    strings = [make_node("FileDescription", "made up", text=True),
               make_node("FileVersion", texts[0], text=True),
               make_node("ProductVersion", texts[1], text=True)]
    table = make_node("StringFileInfo", children=[make_node("040904E4", children=strings)])
    return make_node("VS_VERSION_INFO", fixed, [table])


def make_program(resource=None, resource_type=RT_VERSION, bits=64):
    rva = 0x1000
    section = b""
    if resource is not None:
        def level(entry, target):
            return struct.pack("<IIHHHHII", 0, 0, 0, 0, 0, 1, entry, target)

        # Type, name, language, then the data entry and the bytes.
        section = (level(resource_type, SUBDIRECTORY | 24) + level(1, SUBDIRECTORY | 48)
                   + level(0x409, 72) + struct.pack("<IIII", rva + 88, len(resource), 1252, 0)
                   + resource)
    optional_size = (112 if bits == 64 else 96) + 16 * 8
    optional = bytearray(optional_size)
    struct.pack_into("<H", optional, 0, 0x20B if bits == 64 else 0x10B)
    struct.pack_into("<I", optional, optional_size - 16 * 8 - 4, 16)
    if resource is not None:
        struct.pack_into("<II", optional, optional_size - 16 * 8 + 8 * RESOURCE_TABLE, rva,
                         len(section))
    headers = (b"MZ" + b"\0" * 0x3A + struct.pack("<I", 0x40) + b"PE\0\0"
               + struct.pack("<HHIIIHH", 0x8664 if bits == 64 else 0x14C, 1, 0, 0, 0,
                             optional_size, 0x22)
               + bytes(optional)
               + struct.pack("<8sIIIIIIHHI", b".rsrc", len(section), rva, len(section), 0x200,
                             0, 0, 0, 0, 0x40000040))
    return headers + b"\0" * (0x200 - len(headers)) + section


def self_test():
    program = make_program(make_version())
    cases = [
        ("the version", program, True),
        ("the version in a 32-bit program", make_program(make_version(), bits=32), True),
        ("another fixed file version", make_program(make_version(file=(1, 2, 4, 0))), False),
        ("a fourth number", make_program(make_version(file=(1, 2, 3, 1))), False),
        ("another fixed product version", make_program(make_version(product=(1, 2, 0, 0))),
         False),
        ("another FileVersion text", make_program(make_version(texts=("1.2", "1.2.3"))), False),
        ("another ProductVersion text", make_program(make_version(texts=("1.2.3", "1.2.4"))),
         False),
        ("no fixed file information", make_program(make_version(signature=0)), False),
        ("resources without a version", make_program(make_version(), resource_type=6), False),
        ("no resources", make_program(), False),
        ("a version resource cut short", program[:-40], False),
        ("no Windows program", b"\x7fELF" + program[4:], False),
    ]
    failed = 0
    for name, data, ok in cases:
        _, problems = check_program(data, "1.2.3")
        if (not problems) != ok:
            print("self-test: %s: %s" % (name, problems or "taken for version 1.2.3"),
                  file=sys.stderr)
            failed += 1
    print("self-test: %d of %d made-up programs judged right" % (len(cases) - failed, len(cases)))
    return failed + self_test_zips(program)


def self_test_zips(program):
    """Zips in which a wrong program may hide behind the letter case of its name."""
    wrong = make_program(make_version(texts=("1.2.2", "1.2.2")))
    cases = [
        ("a right program and a note", {"TOOL.exe": program, "INSTALL.txt": b"x"}, 0),
        ("a wrong library in capitals", {"TOOL.exe": program, "TOOL_GER.DLL": wrong}, 1),
        ("a wrong program in mixed case", {"Tool.Exe": wrong, "tool_ger.dll": program}, 1),
        ("no program, only names like one", {"INSTALL.txt": b"x", "DLL": wrong}, 1),
    ]
    failed = 0
    for name, members, expected in cases:
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as z:
            for member, content in members.items():
                z.writestr(member, content)
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            found = check_zips("1.2.3", [data])
        if found != expected:
            print("self-test: %s: %d faults found, %d expected" % (name, found, expected),
                  file=sys.stderr)
            failed += 1
    print("self-test: %d of %d made-up zips judged right" % (len(cases) - failed, len(cases)))
    return failed


def main(args):
    failed = 0
    if args and args[0] == "--self-test":
        args = args[1:]
        failed += self_test()
        if not args:
            return 1 if failed else 0
    if len(args) < 2 or not all(n.isdigit() for n in args[0].split(".")) \
            or args[0].count(".") != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed += check_zips(args[0], args[1:])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
