#!/usr/bin/env python3
"""The import tool end to end, worked through X as a user would.

For each case the stand-in host is staged in a folder of its own and starts
the tool; the driver types a generated meter folder into the folder box,
ticks measurements with keys and clicks, imports, answers the message boxes
and closes the dialog. Then it checks what the host received and kept, the
tool's settings in the registry, that the temporary folder is clean and that
the meter folder is untouched. e2e_probe.exe tells what X cannot: where the
controls are, what the list holds, which message boxes are open.

It runs on a virtual display and in a copy of the Wine prefix of its own,
with its own Wine server: no other test's window can take its keys, and it
can run beside the other tests.

Usage: import_e2e_test.py --work DIR --wine RUNNER --bin DIR --generator SCRIPT [CASE...]
       import_e2e_test.py --list    (the names of the cases, one per line)
Exits 77 (skipped) without Xvfb.
"""
import argparse
import fnmatch
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from winpath import windows_path  # noqa: E402
from wine_isolation import Isolation, runner_prefix  # noqa: E402

DEADLINE = 60  # s; Wine now and then takes long to start or end a program
ROWS = 20
HOST_FILES = ["qax4sim.exe", "QAXR.DLL", "QAXORB600.exe", "QAXORB600_GER.DLL"]
KEY = r"HKCU\Software\Tarnwell\QAX4 Simulator"
SECTION = KEY + r"\ORB600Import"
HISTORY = 10
IDC_IMPORT, IDC_IMPORT_RAW, IDC_FOLDER, IDCANCEL = 1002, 1111, 1109, 2

NO_CONNECTION = "WARNING! Connection with the main application is not possible."


def host_error(text):
    return "WARNING! Main application error: %s." % text


class Failure(Exception):
    pass


class Meas:
    """A ticked measurement as the driver knows it from the meter folder."""

    def __init__(self, name, raw_path, start, bad):
        self.name = name
        self.raw_path = raw_path  # handed over with the import, or None
        self.start = start
        self.bad = bad  # its rows cannot be converted


# What the host must receive, from the ticked measurements in list order.
def handed_over(m):
    return [26, 2, 27] + ([20, 20, 20] if m.raw_path else []) + [22]


def all_imported(ms):
    return [5] + [c for m in ms for c in handed_over(m)] + [4]


def up_to_bad(ms):
    first_bad = next(i for i, m in enumerate(ms) if m.bad)
    return [5] + [c for m in ms[:first_bad] for c in handed_over(m)] + [4]


def host_error_on_2(ms):
    return [5] + [26, 2, 99] * len(ms) + [4]


def nothing(ms):
    return []


# Case hooks on the meter folder (DATA): before the start, after the scan.
def invalid_band_count(data):
    path = os.path.join(data, "M0003.orb6")
    with open(path) as f:
        doc = json.load(f)
    doc["TimeHistoryColumns"]["OBA1_1_Count"] = -1
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
    return "M0003.orb6"


def delete_beside_raw(data):
    os.remove(os.path.join(data, "M0001.raw"))


ELSEWHERE = [r"Z:\nowhere\e2e-one" + "\\", r"Z:\nowhere\e2e-two" + "\\"]

# keys: pressed in the list after Tab from the folder box; clicks: rows whose
# check box is clicked; ticked: rows ticked then. history: seeded folders,
# None standing for the typed folder in other letter case. boxes: the texts
# of the message boxes, in order, by parts; running: whether the progress bar
# shows with them (it does while attached).
CASES = [
    dict(name="import_with_raw", keys=["Home", "shift+Down", "space"], clicks=[2, 3, 4],
         ticked=[0, 1, 2, 3, 4], commands=all_imported),
    dict(name="raw_unticked_history_shifted", keys=["Home", "shift+End", "space"],
         ticked=[0, 1, 2, 3, 4], untick_raw=True, press="click",
         history=[ELSEWHERE[0], None, ELSEWHERE[1]], commands=all_imported),
    dict(name="no_fitting_slot", host=["-slot", "0,OTHER,another client"], clicks=[0],
         ticked=[0], boxes=[[NO_CONNECTION]], running=False, commands=nothing),
    dict(name="several_slots_no_instance",
         host=["-i", "-1", "-slot", "0,QAORB600,first host", "-slot", "1,QAORB600,second host"],
         clicks=[0], ticked=[0], commands=nothing),
    dict(name="attach_refused", host=["-reply", "5=11"], keys=["Home", "space"], ticked=[0],
         boxes=[[host_error("Measurement storage error")]], running=False,
         commands=lambda ms: [5, 4]),
    dict(name="host_error_on_2", host=["-reply", "2=7"],
         keys=["Home", "shift+Down", "shift+Down", "space"], ticked=[0, 1, 2],
         boxes=[[host_error("No time data")]] * 3, running=True, commands=host_error_on_2),
    dict(name="host_gone_at_27", host=["-close", "27"], clicks=[2, 3], ticked=[2, 3],
         boxes=[[NO_CONNECTION]] * 2, running=True, commands=lambda ms: [5, 26, 2, 27],
         host_ends_first=True, close="click"),
    # Asked first, before the run attaches; Return says yes: imported without it.
    dict(name="raw_deleted_after_scan", keys=["Home", "shift+End", "space"],
         ticked=[0, 1, 2, 3, 4], after_scan=delete_beside_raw,
         boxes=[["raw signals of 1 of the 5", "no longer there"]], running=False,
         commands=all_imported),
    dict(name="invalid_band_count", keys=["Home", "shift+End", "space"], ticked=[0, 1, 2, 3, 4],
         prepare=invalid_band_count, boxes=[["M0003.orb6", "band count"]], running=True,
         commands=up_to_bad),
]


def snapshot(folder):
    """Relative path -> (size, modification time) of every file below folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for n in names:
            st = os.stat(os.path.join(root, n))
            files[os.path.relpath(os.path.join(root, n), folder)] = (st.st_size, st.st_mtime_ns)
    return files


def wait_for(what, fn, timeout=DEADLINE, pause=0.1):
    end = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(pause)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=DEADLINE,
                   stdout=subprocess.DEVNULL)


class State:
    def __init__(self, text):
        self.progress = False
        self.folder = ""
        self.buttons = {}
        self.items = []  # (state image, selected, [six column texts])
        self.boxes = []  # (hwnd, text)
        for line in text.splitlines():
            kind, _, rest = line.rstrip("\r").partition(" ")
            if kind == "progress":
                self.progress = rest == "1"
            elif kind == "folder":
                self.folder = rest
            elif kind == "button":
                cid, enabled, checked = rest.split()
                self.buttons[int(cid)] = (enabled == "1", checked == "1")
            elif kind == "item":
                image, selected, cells = rest.split(" ", 2)
                self.items.append((int(image), selected == "1", cells.split("\t")))
            elif kind == "box":
                hwnd, _, box_text = rest.partition(" ")
                self.boxes.append((hwnd, box_text))

    def ticked(self):
        return [i for i, item in enumerate(self.items) if item[0] == 2]

    def names(self):
        return [item[2][0] for item in self.items]


class Driver:
    def __init__(self, args):
        self.wine = args.wine
        self.bin = args.bin
        self.generator = args.generator
        self.work = args.work
        self.probe_exe = os.path.join(args.bin, "e2e_probe.exe")

    def start(self, *args, output):
        # Output goes to a file: Wine's desktop process, when a program
        # starts it, inherits the program's pipes and keeps them open.
        # The runner then leaves the output to us, as it comes.
        env = dict(os.environ, ORB_WINE_DIRECT="1")
        return subprocess.Popen([self.wine] + [str(a) for a in args], stdin=subprocess.DEVNULL,
                                stdout=output, stderr=subprocess.DEVNULL, env=env)

    def run(self, *args):
        """Exit code and standard output of a Windows program."""
        with tempfile.TemporaryFile("w+") as out:
            process = self.start(*args, output=out)
            try:
                code = process.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise Failure("%s did not end within %d s" % (" ".join(map(str, args)), DEADLINE))
            out.seek(0)
            return code, out.read().replace("\r", "")

    def probe(self, *args):
        # The probe only reads and answers 0 or 2; any other exit code is Wine
        # failing to run it, seen now and then under load: ask again.
        for attempt in range(3):
            code, out = self.run(self.probe_exe, *args)
            if code in (0, 2):
                break
            print("the probe did not run (exit %d): Wine failed to start it; %s" %
                  (code, "asking again" if attempt < 2 else "giving up"), file=sys.stderr)
        return code, out

    def reg_values(self, key):
        # The key exists (reset_settings makes it): a query that fails is
        # Wine failing to start reg, as with the probe; an empty answer taken
        # for missing settings would be a wrong verdict.
        for attempt in range(3):
            code, out = self.run("reg", "query", key)
            if code == 0:
                break
            print("reg query did not run (exit %d): Wine failed to start it; %s" %
                  (code, "asking again" if attempt < 2 else "giving up"), file=sys.stderr)
        else:
            raise Failure("the settings could not be read (reg query exit %d)" % code)
        values = {}
        for line in out.splitlines():
            m = re.match(r"\s+(\S+)\s+(REG_\w+)\s*(.*)$", line.rstrip("\r"))
            if m:
                dword = m.group(2) == "REG_DWORD"
                values[m.group(1)] = int(m.group(3), 16) if dword else m.group(3)
        return values

    def temp_folder(self):
        code, out = self.probe("temp")
        # Wine now and then fails to start winepath on a loaded machine
        # ("Application could not be started"): asked again, and said.
        for attempt in range(3):
            path_code, path = self.run("winepath", "-u", out.strip())
            unix = os.path.realpath(path.strip())
            if code != 0 or (path_code == 0 and os.path.isdir(unix)):
                break
            print("winepath did not run (exit %d): Wine failed to start it; %s" %
                  (path_code, "asking again" if attempt < 2 else "giving up"), file=sys.stderr)
        if code != 0 or not os.path.isdir(unix):
            raise Failure("no temporary folder of the Wine prefix (%r -> %r)" % (out, unix))
        return unix

    @staticmethod
    def handover_leftovers(temp):
        return sorted(n for n in os.listdir(temp) if fnmatch.fnmatch(n.upper(), "QAORB600*")
                      or fnmatch.fnmatch(n.lower(), "~*tmp"))

    def reset_settings(self, folder):
        """Only the values this test looks at: the host keeps others there."""
        names = ["LastFolder", "Raw"] + ["UsedFolder%d" % i for i in range(HISTORY)]
        reg = os.path.join(folder, "reset.reg")
        with open(reg, "w", newline="\r\n") as f:
            f.write("Windows Registry Editor Version 5.00\n\n")
            f.write("[%s]\n" % SECTION.replace("HKCU", "HKEY_CURRENT_USER"))
            f.writelines('"%s"=-\n' % n for n in names)
            f.write("\n[%s\\MeasList]\n" % KEY.replace("HKCU", "HKEY_CURRENT_USER"))
            f.write('"SortColumn"=-\n"SortOrder"=-\n')
        if self.run("reg", "import", windows_path(reg))[0] != 0:
            raise Failure("the settings could not be reset")


class CaseRun:
    def __init__(self, driver, case, temp, meters):
        self.d = driver
        self.case = case
        self.temp = temp
        self.folder = os.path.join(driver.work, case["name"])
        self.meter = os.path.join(meters, str(CASES.index(case)))
        self.failures = []
        self.host = None
        self.hwnd = None
        self.tool_pid = None
        self.closed = False

    def check(self, ok, message):
        if not ok:
            self.failures.append(message)

    def state(self):
        code, out = self.d.probe(self.hwnd, "state")
        if code != 0:
            raise Failure("the probe cannot read the dialog (exit %d)" % code)
        return State(out)

    def rect(self, control):
        code, out = self.d.probe(self.hwnd, "rect", control)
        if code != 0:
            raise Failure("no control %d" % control)
        return [int(v) for v in out.split()]

    def click(self, x, y):
        # Other tests' windows may lie over the dialog.
        xdotool("windowraise", self.xwin)
        xdotool("mousemove", x, y, "click", 1)

    def click_control(self, control, dx=None):
        left, top, right, bottom = self.rect(control)
        self.click(left + dx if dx is not None else (left + right) // 2, (top + bottom) // 2)

    # -- staging ---------------------------------------------------------

    def stage(self):
        case = self.case
        shutil.rmtree(self.folder, ignore_errors=True)
        host_dir = os.path.join(self.folder, "host")
        os.makedirs(host_dir)
        for f in HOST_FILES:
            shutil.copy2(os.path.join(self.d.bin, f), host_dir)
        self.host_exe = os.path.join(host_dir, "qax4sim.exe")
        self.data = subprocess.run(
            [sys.executable, self.d.generator, "realistic", self.meter, "--count", "5", "--rows",
             str(ROWS)], check=True, capture_output=True, text=True).stdout.strip()
        self.bad = case["prepare"](self.data) if case.get("prepare") else None
        self.typed = windows_path(self.data) + "\\"
        self.record = os.path.join(self.folder, "record.txt")
        self.saved = os.path.join(self.folder, "saved")

        self.d.reset_settings(self.folder)
        self.seeded = [h if h is not None else self.typed.lower() for h in case.get("history", [])]
        if self.seeded:
            for i, h in enumerate(self.seeded):
                self.d.run("reg", "add", SECTION, "/v", "UsedFolder%d" % i, "/d", h, "/f")
            self.d.run("reg", "add", SECTION, "/v", "LastFolder", "/d", self.seeded[0], "/f")

    # -- the user's part -------------------------------------------------

    def start(self):
        self.host = self.d.start(self.host_exe, "-x", "-record", windows_path(self.record),
                                 "-save", windows_path(self.saved), *self.case.get("host", []),
                                 output=subprocess.DEVNULL)

        def found():
            code, out = self.d.probe("find")
            return out.split() if code == 0 else None

        self.hwnd, self.tool_pid = wait_for("the import dialog", found)
        dialog = self.rect(0)

        def x_window():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ORB600 Import$"],
                               capture_output=True, text=True)
            for w in r.stdout.split():
                g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", w],
                                   capture_output=True, text=True).stdout
                geo = dict(line.split("=", 1) for line in g.split())
                at = [int(geo.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT")]
                if at == [dialog[0], dialog[1], dialog[2] - dialog[0], dialog[3] - dialog[1]]:
                    return w
            return None

        self.xwin = wait_for("the dialog's X window", x_window)

    def open_folder(self):
        self.click_control(IDC_FOLDER, dx=30)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", 5, self.typed)
        xdotool("key", "Tab")  # leaving the box scans the folder
        count = len([n for n in os.listdir(self.data) if n.endswith(".orb6")])
        try:
            return wait_for("the list to show %d measurements" % count,
                            lambda: (lambda s: s if len(s.items) == count else None)(self.state()))
        except Failure as e:
            raise Failure("%s; the folder box holds %r" % (e, self.state().folder))

    def raw_file(self, name):
        stem = os.path.splitext(name)[0] + ".raw"
        for where in (self.data, os.path.join(self.meter, "raw")):
            if os.path.isfile(os.path.join(where, stem)):
                return os.path.join(where, stem)
        return None

    def measurement(self, name):
        with open(os.path.join(self.data, name)) as f:
            doc = json.load(f)
        stores_raw = doc["MeasurementProperties"]["MeasProperties"]["TAG_STORE_RAW_53"] == 1
        raw = self.raw_file(name) if stores_raw else None
        return Meas(name, raw, doc["Header"]["StartDateTime"], name == self.bad), stores_raw

    def tick(self, listed):
        case = self.case
        # The Raw column: YES with a raw file beside or in the sibling raw
        # folder, YES* when the file is missing, NO when none was stored.
        for _, _, cells in listed.items:
            m, stores_raw = self.measurement(cells[0])
            want = ("YES" if m.raw_path else "YES*") if stores_raw else "NO"
            self.check(cells[5] == want,
                       "%s listed with raw %r, expected %r" % (cells[0], cells[5], want))
        raw_beside = [n for n in os.listdir(self.data) if n.endswith(".raw")]
        raw_sibling = os.listdir(os.path.join(self.meter, "raw"))
        if not (raw_beside and raw_sibling and "YES*" in [c[5] for _, _, c in listed.items]):
            raise Failure("the generated meter folder lacks a raw file beside, in the sibling "
                          "folder or missing: the cases rely on each")
        if case.get("keys"):
            xdotool("key", "Tab", *case["keys"])  # from the Browse button into the list
        for row in case.get("clicks", []):
            code, out = self.d.probe(self.hwnd, "checkbox", row)
            if code != 0:
                raise Failure("no check box point for row %d" % row)
            self.click(*[int(v) for v in out.split()])
        want = case["ticked"]
        try:
            return wait_for("rows %s ticked" % want,
                            lambda: (lambda s: s if s.ticked() == want else None)(self.state()), 10)
        except Failure:
            raise Failure("rows %s ticked, expected %s" % (self.state().ticked(), want))

    def import_and_answer(self):
        case = self.case
        st = self.state()
        if not st.buttons[IDC_IMPORT][0]:
            raise Failure("Import selected is disabled with rows ticked")
        if case.get("untick_raw"):
            self.check(st.buttons[IDC_IMPORT_RAW] == (True, True),
                       "Import Raw not enabled and ticked")
            self.click_control(IDC_IMPORT_RAW, dx=7)
            wait_for("Import Raw unticked", lambda: not self.state().buttons[IDC_IMPORT_RAW][1], 10)
        if case.get("press") == "click":
            self.click_control(IDC_IMPORT)
        else:
            xdotool("key", "alt+i")

        answered = {}  # box hwnd -> when Return was last pressed
        texts = []
        self.running_with_boxes = []
        expects_detach = case["commands"](self.expected)[-1:] == [4]

        def run_over():
            st = self.state()
            for hwnd, text in st.boxes:
                if hwnd not in answered:
                    texts.append(text)
                    self.running_with_boxes.append(st.progress)
                if time.monotonic() - answered.get(hwnd, 0) > 3:
                    xdotool("key", "Return")  # again if a box kept it from its focus
                    answered[hwnd] = time.monotonic()
            if st.boxes or st.progress or len(texts) < len(case.get("boxes", [])):
                return False
            lines = self.record_lines()
            return not expects_detach or (lines and lines[-1][0] == "4")

        try:
            wait_for("the import run to end", run_over)
        finally:
            self.texts = texts

    def close(self):
        case = self.case
        waited = os.path.join(self.folder, "tool-end.txt")
        with open(waited, "w") as out:
            waiter = self.d.start(self.d.probe_exe, "wait", self.tool_pid, DEADLINE * 1000,
                                  output=out)

        def tool_end():
            with open(waited) as f:
                return f.read().split()

        wait_for("the tool to be held", lambda: tool_end() or waiter.poll() is not None)
        if tool_end()[:1] != ["waiting"]:
            raise Failure("the tool ended before it was closed")
        if case.get("host_ends_first"):
            # The host's window went mid-run and the host with it.
            try:
                self.host.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                raise Failure("the stand-in host did not end when its window went")
        if case.get("close") == "click":
            self.click_control(IDCANCEL)
        else:
            xdotool("key", "Escape")
        try:
            waiter.wait(DEADLINE + 30)
        except subprocess.TimeoutExpired:
            raise Failure("the tool did not end within %d s of being closed" % (DEADLINE + 30))
        self.check(tool_end()[1:] == ["exit", "0"],
                   "the tool: %r, expected exit 0" % tool_end()[1:])
        try:
            code = self.host.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("the stand-in host did not end with the tool")
        self.closed = True
        if not case.get("host_ends_first"):
            self.check(code == 0, "the stand-in host (the tool's exit code) ended with %d" % code)

    # -- afterwards ------------------------------------------------------

    def record_lines(self):
        try:
            with open(self.record) as f:
                return [line.rstrip("\n").split("\t") for line in f]
        except FileNotFoundError:
            return []

    def check_record(self):
        lines = self.record_lines()
        codes = [int(f[0]) for f in lines]
        want = self.case["commands"](self.expected)
        self.check(codes == want, "commands %s, expected %s" % (codes, want))
        # The client's tag is its dialog's window.
        tag = "%08X" % int(self.hwnd)
        for f in lines:
            self.check(f[1:4] == ["0", tag, "QAXORB600"],
                       "command %s from slot %s, client %s" % (f[0], f[1:2], f[2:4]))
        saved_want = set()
        number, meas, axis = 0, None, 0
        by_name = {m.name: m for m in self.expected}
        for f in lines:
            detail = f[4] if len(f) > 4 else ""
            if f[0] == "26":
                number += 1
                name = re.search(r"name=(\S+)", detail)
                meas = by_name.get(name.group(1)) if name else None
                axis = 0
                self.check(meas is not None and detail.startswith("file ok rows=%d " % ROWS),
                           "26 took %r" % detail)
                if meas:
                    saved_want.add("%03d-%s.hst" % (number, meas.name))
            elif f[0] == "22" and meas:
                self.check(detail == "kept " + meas.name, "22 took %r for %s" % (detail, meas.name))
            elif f[0] == "20" and meas and meas.raw_path:
                sig = "%03d-%s.sig" % (number, "XYZ"[axis])
                saved_want.add(sig)
                self.check_signal(meas, axis, detail, os.path.join(self.saved, sig))
                axis += 1
        saved = set(os.listdir(self.saved)) if os.path.isdir(self.saved) else set()
        self.check(saved == saved_want,
                   "the host kept %s, expected %s" % (sorted(saved), sorted(saved_want)))

    def check_signal(self, meas, axis, detail, path):
        with open(meas.raw_path, "rb") as f:
            raw = f.read()
        samples = len(raw) // 12
        want = "signal ok samples=%d " % samples
        self.check(detail.startswith(want) and detail.endswith(" start=%d" % meas.start),
                   "20 of %s took %r" % (meas.name, detail))
        try:
            with open(path, "rb") as f:
                sig = f.read()
        except FileNotFoundError:
            return
        count, start = struct.unpack_from("<Qq", sig, 8)
        axis_bytes = b"".join(raw[i * 12 + axis * 4:i * 12 + axis * 4 + 4] for i in range(samples))
        self.check((count, start, sig[54:]) == (samples, meas.start, axis_bytes),
                   "%s: %d samples from %d, not axis %d of %s"
                   % (os.path.basename(path), count, start, axis, meas.raw_path))

    def check_messages(self):
        want = self.case.get("boxes", [])
        ok = len(self.texts) == len(want) and all(
            all(part in text for part in parts) for text, parts in zip(self.texts, want))
        self.check(ok, "message boxes %r, expected texts with %r" % (self.texts, want))
        running = [self.case.get("running")] * len(want)
        self.check(self.running_with_boxes == running,
                   "progress bar shown with the boxes: %s, expected %s"
                   % (self.running_with_boxes, running))

    def check_settings(self):
        values = self.d.reg_values(SECTION)
        # The folder as typed, also when a history entry differs only in case.
        last = values.get("LastFolder")
        self.check(last == self.typed, "LastFolder %r, expected %r" % (last, self.typed))
        # The folder goes to the front once; the others move down behind it.
        history = [self.typed] + [h for h in self.seeded if h.lower() != self.typed.lower()]
        got = [values.get("UsedFolder%d" % i, "") for i in range(HISTORY)]
        self.check(got == history + [""] * (HISTORY - len(history)),
                   "folder history %r, expected %r" % ([h for h in got if h], history))
        raw = 0 if self.case.get("untick_raw") else 1
        self.check(values.get("Raw") == raw, "Raw %r, expected %d" % (values.get("Raw"), raw))

    def check_leftovers(self, meter_before):
        left = self.d.handover_leftovers(self.temp)
        self.check(not left, "left in the temporary folder: %s" % left)
        for n in left:  # not to be blamed on the next case
            os.remove(os.path.join(self.temp, n))
        after = snapshot(self.meter)
        self.check(after == meter_before, "the meter folder changed: %s" % sorted(
            set(after.items()) ^ set(meter_before.items())))

    # -- the case --------------------------------------------------------

    def go(self):
        t0 = time.monotonic()
        try:
            self.stage()
            meter_before = snapshot(self.meter)
            self.start()
            listed = self.open_folder()
            ticked = self.tick(listed)
            if self.case.get("after_scan"):
                self.case["after_scan"](self.data)
                meter_before = snapshot(self.meter)
            self.expected = [self.measurement(ticked.items[r][2][0])[0] for r in ticked.ticked()]
            if self.case.get("untick_raw"):
                for m in self.expected:
                    m.raw_path = None
            if self.bad:
                self.check(ticked.names().index(self.bad) == 2,
                           "%s is not third in the list" % self.bad)
            self.import_and_answer()
            self.close()
            self.check_messages()
            self.check_record()
            self.check_settings()
            self.check_leftovers(meter_before)
        except Exception as e:  # noqa: BLE001 - whatever went wrong, the case must clean up
            self.failures.append(str(e) if isinstance(e, Failure) else repr(e))
            shot = os.path.join(self.folder, "failure.png")
            screen = subprocess.run(["import", "-window", "root", shot], capture_output=True)
            if screen.returncode == 0:
                self.failures.append("screen: " + shot)
            if getattr(self, "texts", None) is not None:
                self.failures.append("message boxes seen: %r" % self.texts)
            self.failures.append("commands received: %s" % [f[0] for f in self.record_lines()])
        finally:
            self.stop()
        return time.monotonic() - t0

    def stop(self):
        """Ends what a failed case left running: the tool first, while its
        host still tells which dialog is this case's."""
        if self.closed or not self.host:
            return
        try:
            if not self.tool_pid and self.host and self.host.poll() is None:
                code, out = self.d.probe("find")
                self.tool_pid = out.split()[1] if code == 0 else None
            if self.tool_pid:
                self.d.run("taskkill", "/f", "/pid", self.tool_pid)
        except Failure as e:
            self.failures.append(str(e))
        if self.host and self.host.poll() is None:
            self.host.kill()
            self.host.wait()


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(c["name"] for c in CASES))
        return 0
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--generator", required=True)
    ap.add_argument("cases", nargs="*")
    args = ap.parse_args()
    unknown = set(args.cases) - {c["name"] for c in CASES}
    if unknown:
        print("no such case: %s" % ", ".join(sorted(unknown)))
        return 2
    if not shutil.which("Xvfb"):
        print("skipped: no Xvfb for a display of its own; scripts/test.sh installs it")
        return 77

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    isolation = Isolation(args.work, runner_prefix(args.wine))
    try:
        return run_cases(args, Driver(args))
    finally:
        isolation.close()


def forget_hand_overs():
    """Each case starts with nothing handed over before, also after a case
    in the same prefix that imported the same measurements."""
    users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
    for user in os.listdir(users):
        record = os.path.join(users, user, "AppData", "Roaming", "Tarnwell", "ORB600 Import",
                              "HandOvers.txt")
        if os.path.exists(record):
            os.remove(record)


def run_cases(args, driver):
    temp = driver.temp_folder()

    # Longer than the folder box is wide: the box scrolls as the folder is typed.
    meters = os.path.join(args.work, "meter-folders-with-a-name-longer-than-the-folder-box")
    os.makedirs(meters)
    failed = 0
    cases = [c for c in CASES if not args.cases or c["name"] in args.cases]
    try:
        for case in cases:
            forget_hand_overs()
            run = CaseRun(driver, case, temp, meters)
            seconds = run.go()
            verdict = "FAIL" if run.failures else "ok"
            print("%-4s %-30s %5.1f s" % (verdict, case["name"], seconds))
            for f in run.failures:
                print("     " + f)
            failed += bool(run.failures)
    finally:
        shutil.rmtree(meters, ignore_errors=True)
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
