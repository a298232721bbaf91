"""A virtual display and a copy of the Wine prefix with a Wine server of its
own, for tests that must not share either with the tests running beside
them."""
import fnmatch
import os
import platform
import shutil
import subprocess

# The Wine of the machine's own word size, as scripts/lib.sh chooses it.
WINE = "/usr/lib/wine/wine64" if platform.machine() == "x86_64" else "/usr/lib/wine/wine"
WINESERVER = "/usr/lib/wine/wineserver"


def runner_prefix(wine):
    """The prefix that the runner wine (scripts/wine-run.sh) uses: the one of
    the environment, else the build's own."""
    return os.environ.get("WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(wine)), "..", "build", "wineprefix")


class Isolation:
    """For the life of the test; everything it started is stopped and the
    copy removed at the end. registry: (key, value name, type, data) set in
    the copy before its server starts for good, so that settings read only
    when a session starts (the screen's DPI) hold from the first program."""

    def __init__(self, work, prefix, registry=()):
        self.prefix = os.path.join(work, "wineprefix")
        self.xvfb = None
        self.server_started = False
        try:
            self.start_display()
            # A copy, not the prefix itself: a prefix belongs to one server,
            # and the other tests' server is running on it. Their temporary
            # files and the server's registry saves in progress come and go
            # meanwhile: they are not copied. Nor is the record of what they
            # handed over: a case starts with nothing imported before.
            users = os.path.join(prefix, "drive_c", "users")

            def passing(folder, names):
                if folder.startswith(users) and os.path.basename(folder) in ("Temp",
                                                                             "ORB600 Import"):
                    return names
                return fnmatch.filter(names, "reg*.tmp") if folder == prefix else []
            # The system's libraries, nine tenths of the prefix, are only
            # read: linked, not copied. Not the INI files beside them, which
            # Wine rewrites in place.
            libraries = tuple(os.path.join(prefix, "drive_c", "windows", name) + os.sep
                              for name in ("system32", "syswow64", "winsxs"))

            def copy(source, target):
                if source.startswith(libraries):
                    try:
                        os.link(source, target)
                        return target
                    except OSError:
                        pass  # another file system: copied below
                return shutil.copy2(source, target)
            try:
                shutil.copytree(prefix, self.prefix, symlinks=True, ignore=passing,
                                copy_function=copy)
            except shutil.Error as e:
                # The other tests' scratch folders come and go anywhere in
                # the prefix while it is copied: one gone meanwhile is not
                # missed; any other failure is.
                lasting = [err for err in e.args[0] if os.path.lexists(err[0])]
                if lasting:
                    raise shutil.Error(lasting)
            os.environ["WINEPREFIX"] = self.prefix
            for key, name, kind, data in registry:
                subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", str(data),
                                "/f"], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            if registry:
                subprocess.run([WINESERVER, "-w"], check=True)
            # The server outlives this script until close(): given the
            # test's own output, it would keep CTest waiting for its end
            # after the test had ended.
            subprocess.run([WINESERVER, "-p"], check=True, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.server_started = True
        except BaseException:
            self.close()
            raise

    def start_display(self):
        # Xvfb takes a free display number itself and tells which: tests
        # that start side by side cannot pick the same one.
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x900x24",
                                      "-nolisten", "tcp"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number.isdigit():
            raise RuntimeError("no virtual display could be started")
        os.environ["DISPLAY"] = ":" + number

    def close(self):
        # Each step bounded and said when it hangs: the test's verdict is
        # printed already, and a hang here would only show as CTest's limit.
        if self.server_started:
            for step in ("-k", "-w"):
                try:
                    subprocess.run([WINESERVER, step], timeout=60, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                except subprocess.TimeoutExpired:
                    print("wine_isolation: 'wineserver %s' of %s did not end within 60 s"
                          % (step, self.prefix), flush=True)
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(30)
            except subprocess.TimeoutExpired:
                print("wine_isolation: Xvfb did not end within 30 s of its stop: killed",
                      flush=True)
                self.xvfb.kill()
                self.xvfb.wait()
        shutil.rmtree(self.prefix, ignore_errors=True)
