#!/usr/bin/env python3
"""Writes folders of meter measurement files (".orb6", JSON) for tests,
benchmarks and fuzz seeds.

  make_meter_folder.py realistic OUT [--count N] [--size-kb K | --rows R] [--seed S]
                                     [--raw-samples S]
      N measurements of about K kB (or R rows each): all nineteen time-history
      columns, 1/1-octave (8 bands) and 1/3-octave (23 bands) spectra. Raw
      signals of S samples (default 7162, one second) lie beside some, in the
      sibling folder "raw" for others, and are missing for a few.
  make_meter_folder.py edge OUT [--sparse]
      One file per edge case worth listing; --sparse adds a sparse file of
      2^30 + 1 bytes.
  make_meter_folder.py seeds OUT
      Small files for a fuzz corpus.
"""
import argparse
import array
import json
import math
import os
import random

QUANTITIES = ["rms", "peak", "vdv", "min", "max"]
AXES = ["_x", "_y", "_z", "_sum"]
COLUMN_NAMES = [q + a for a in AXES for q in QUANTITIES if (q, a) != ("vdv", "_sum")]
FULL_BANDS = 8
THIRD_BANDS = 23


def settings(mode=1, store_raw=0, full=1, third=1):
    return {
        "TAG_OPERATING_MODE_20": mode,
        "TAG_STORE_RAW_53": store_raw,
        "TAG_REPORT_HEADER_0_6": "Site A",
        "TAG_REPORT_HEADER_1_7": "Grinder 3",
        "TAG_REPORT_HEADER_2_8": "Operator B",
        "TAG_WEIGHTING_X_37": 4, "TAG_WEIGHTING_Y_38": 4, "TAG_WEIGHTING_Z_39": 4,
        "TAG_GAIN_X_22": 1.0, "TAG_GAIN_Y_23": 1.0, "TAG_GAIN_Z_24": 1.0,
        "TAG_SUM_FACTOR_KX_34": 1.4, "TAG_SUM_FACTOR_KY_35": 1.4, "TAG_SUM_FACTOR_KZ_36": 1.0,
        "TAG_SENSITIVITY_X_46": 10.02, "TAG_SENSITIVITY_Y_47": 9.87, "TAG_SENSITIVITY_Z_48": 10.11,
        "TAG_DB_REFERENCE_51": 0,
        "TAG_EXPOSURELIMIT_65": 5.0,
        "TAG_EXPOSUREACTION_66": 2.5,
        "TAG_FULL_OCTAVE_54": full,
        "TAG_THIRD_OCTAVE_55": third,
    }


def columns():
    # Cell 0 holds the row's time; quantities follow, then the spectra.
    cols = {name: i + 1 for i, name in enumerate(COLUMN_NAMES)}
    start1 = len(COLUMN_NAMES) + 1
    start3 = start1 + 6 * FULL_BANDS
    cols.update({"OBA1_1_Start": start1, "OBA1_1_Count": FULL_BANDS,
                 "OBA1_3_Start": start3, "OBA1_3_Count": THIRD_BANDS})
    return cols, start3 + 6 * THIRD_BANDS


def row_text(rng, t, width):
    cells = [str(t)] + ["%.5g" % rng.uniform(0.001, 40.0) for _ in range(width - 1)]
    return "[" + ",".join(cells) + "]"


def measurement_text(rng, serial, start, mode, store_raw, rows=None, size_kb=None):
    cols, width = columns()
    head = json.dumps({
        "Header": {"StartDateTime": start, "SerialNum": serial},
        "MeasurementProperties": {"MeasProperties": settings(mode, store_raw)},
        "TimeHistoryColumns": cols,
    }, indent=1)
    parts = []
    size = len(head)
    r = 0
    while (rows is not None and r < rows) or (rows is None and size < size_kb * 1024):
        parts.append(row_text(rng, r, width))
        size += len(parts[-1]) + 2
        r += 1
    return head[:-2] + ',\n "TimeHistory": [\n' + ",\n".join(parts) + "\n ]\n}\n"


def raw_signal(rng, samples):
    """Float32 X, Y, Z samples as the meter records them: a tool's vibration
    in m/s^2 at 7162 samples per second, a tone with some noise per axis."""
    amplitude = [rng.uniform(2, 6), rng.uniform(1, 4), rng.uniform(4, 12)]
    hz = rng.uniform(60, 180)
    values = array.array("f")
    for n in range(samples):
        s = math.sin(2 * math.pi * hz * n / 7162)
        for a in amplitude:
            values.append(a * s + rng.gauss(0, a * 0.1))
    return values.tobytes()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def realistic(out, count, size_kb, rows, seed, raw_samples):
    rng = random.Random(seed)
    data = os.path.join(out, "DATA")
    raw = os.path.join(out, "raw")
    os.makedirs(data, exist_ok=True)
    os.makedirs(raw, exist_ok=True)
    for i in range(count):
        name = "M%04d" % (i + 1)
        store = 1 if i % 2 == 0 else 0
        text = measurement_text(rng, "ORB%06d" % (1000 + i % 3), 1300000000 + 3600 * i,
                                i % 3, store, rows=rows, size_kb=size_kb if rows is None else None)
        write(os.path.join(data, name + ".orb6"), text)
        if store:
            # Beside, in the sibling folder, or missing (raw state 2).
            where = (i // 2) % 3
            raw_bytes = raw_signal(rng, raw_samples)
            if where == 0:
                write(os.path.join(data, name + ".raw"), raw_bytes)
            elif where == 1:
                write(os.path.join(raw, name + ".raw"), raw_bytes)
    return data


def minimal(extra=None, header=None, props=None):
    doc = {}
    if header is not None:
        doc["Header"] = header
    if props is not None:
        doc["MeasurementProperties"] = {"MeasProperties": props}
    doc["TimeHistoryColumns"] = {}
    if extra:
        doc.update(extra)
    return json.dumps(doc)


EDGE_CASES = {
    # name: (content, comment)
    "bom.orb6": (b"\xef\xbb\xbf" + minimal().encode(), "byte-order mark: parse error"),
    "empty.orb6": (b"", "empty: parse error"),
    "blank.orb6": (b" \r\n\t ", "white space only: parse error"),
    "notjson.orb6": (b"ORB600 binary?", "not JSON: parse error"),
    "trailing-comma.orb6": (b'{"TimeHistoryColumns":{},}', "trailing comma: parse error"),
    "zero-byte.orb6": (minimal(header={"SerialNum": "Z1"}).encode() + b"\0garbage{", "ends at the zero byte"),
    "columns-array.orb6": (b'{"TimeHistoryColumns":[]}', "not a measurement"),
    "columns-string.orb6": (b'{"TimeHistoryColumns":"x"}', "not a measurement"),
    "root-array.orb6": (b'[{"TimeHistoryColumns":{}}]', "not a measurement"),
    "no-columns.orb6": (b'{"Header":{"SerialNum":"X"}}', "not a measurement"),
    "only-columns.orb6": (b'{"TimeHistoryColumns":{}}', "N/A, empty serial, Vib, NO"),
    "outer-settings.orb6": (json.dumps({"MeasurementProperties": {"TAG_OPERATING_MODE_20": 2,
                                                                 "TAG_STORE_RAW_53": 1},
                                        "TimeHistoryColumns": {}}).encode(), "Vib, NO"),
    "serial-case.orb6": (minimal(header={"serialnum": "lower"}).encode(), "empty serial"),
    "serial-controls.orb6": (minimal(header={"SerialNum": "A\tB\nC\\D"}).encode(),
                             "control characters in a text"),
    "serial-twice.orb6": (b'{"Header":{"SerialNum":"first","SerialNum":"second"},"TimeHistoryColumns":{}}',
                          "serial first"),
    "mode7.orb6": (minimal(props={"TAG_OPERATING_MODE_20": 7}).encode(), "WB"),
    "mode-1.orb6": (minimal(props={"TAG_OPERATING_MODE_20": -1}).encode(), "Vib"),
    "raw-beside.orb6": (minimal(props={"TAG_STORE_RAW_53": 1}).encode(), "YES"),
    "raw-sibling.orb6": (minimal(props={"TAG_STORE_RAW_53": 1}).encode(), "YES via raw folder"),
    "raw-missing.orb6": (minimal(props={"TAG_STORE_RAW_53": 1}).encode(), "YES*"),
    "raw-not-stored.orb6": (minimal(props={"TAG_STORE_RAW_53": 0}).encode(), "NO though a raw file exists"),
    "A.B.orb6": (minimal(header={"StartDateTime": 1300000000, "SerialNum": "AB"},
                         props={"TAG_STORE_RAW_53": 1, "TAG_OPERATING_MODE_20": 1}).encode(),
                 "looks for A.B.raw"),
    "deep.orb6": (b'{"TimeHistoryColumns":{},"x":' + b"[" * 100000 + b"]" * 100000 + b"}",
                  "nesting too deep: parse error"),
}


def edge(out, sparse):
    data = os.path.join(out, "DATA")
    raw = os.path.join(out, "raw")
    os.makedirs(data, exist_ok=True)
    os.makedirs(raw, exist_ok=True)
    for name, (content, _) in EDGE_CASES.items():
        write(os.path.join(data, name), content)
    write(os.path.join(data, "raw-beside.raw"), b"\0" * 12)
    write(os.path.join(raw, "raw-sibling.raw"), b"\0" * 12)
    write(os.path.join(data, "raw-not-stored.raw"), b"\0" * 12)
    write(os.path.join(data, "A.B.raw"), b"\0" * 12)
    write(os.path.join(data, "A.raw"), b"\0" * 12)
    os.makedirs(os.path.join(data, "folder.orb6"), exist_ok=True)
    write(os.path.join(data, "readme.txt"), "not a measurement file name\n")
    if sparse:
        with open(os.path.join(data, "huge.orb6"), "wb") as f:
            f.truncate((1 << 30) + 1)
    return data


def seeds(out):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(7)
    for name, (content, _) in EDGE_CASES.items():
        if name != "deep.orb6":
            write(os.path.join(out, name), content)
    write(os.path.join(out, "realistic.orb6"),
          measurement_text(rng, "ORB000123", 1300000000, 1, 1, rows=3))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("kind", choices=["realistic", "edge", "seeds"])
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=10)
    ap.add_argument("--size-kb", type=int, default=2048)
    ap.add_argument("--rows", type=int)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--raw-samples", type=int, default=7162)
    ap.add_argument("--sparse", action="store_true")
    a = ap.parse_args()
    if a.kind == "realistic":
        print(realistic(a.out, a.count, a.size_kb, a.rows, a.seed, a.raw_samples))
    elif a.kind == "edge":
        print(edge(a.out, a.sparse))
    else:
        seeds(a.out)
        print(a.out)


if __name__ == "__main__":
    main()
