#!/usr/bin/env python3
"""Time from starting the desktop program to page 1's pixels in a screenshot
(taken once ui.state says page 1 is on screen with its own image drawn; the
next page's image and page 1's text may still be on their way), against
`mutool draw` of the same page at the scale the window shows it (the page's
width on screen: the window draws the whole page at that scale, as mutool
does; a box the size of the part shown would have mutool fit the page inside
it and draw far fewer pixels: that figure is printed beside it), each as a
whole process, in the same run. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/start_to_page.py build/release FILE.pdf...

Prints, per file, the median of several runs of each and their ratio, the
CPU time (user and system) each spent until then and its peak resident
memory beside the wall time, and
the median time from the process's start to each phase of the start-up
trace (the log at trace level for vellarin::start); first the same for a
window without a file, to its first answered screenshot.

Every start has a home folder of its own but all share one cache folder,
as a user's starts do, so what a start keeps there (the baked interface
fonts, the parsed compose table) is there for the next; a start left running
for a second fills it first. With VL_BENCH_COLD=1 each start has a cache folder
of its own, as a first start after an update has.

Run as root, both programs run as the ordinary user `nobody` (VL_BENCH_USER
names another; VL_BENCH_USER=root keeps root), each start's home folder and
the shared cache folder theirs: libX11 keeps the parsed compose table in a
cache folder for every user but root (about 5 ms of every start as root,
0.4 ms from the cache), as desktop sessions are not root's.
"""

import glob
import json
import os
import pwd
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 11
COLD = os.environ.get("VL_BENCH_COLD") == "1"
SHARED_CACHE = tempfile.mkdtemp(prefix="vl-bench-cache-")
# The account this script's own starts run as (None: its own); the other
# benchmarks that use its Window run theirs as they are.
RUN_AS = None


def as_user():
    """The user and groups the programs run as, for subprocess."""
    if not RUN_AS:
        return {}
    return {"user": RUN_AS.pw_uid, "group": RUN_AS.pw_gid, "extra_groups": []}


def give_to_user(path):
    """Makes the folder and all in it the user's, as their own files are."""
    if not RUN_AS:
        return
    for folder, _, names in os.walk(path):
        for name in [folder] + [os.path.join(folder, n) for n in names]:
            os.chown(name, RUN_AS.pw_uid, RUN_AS.pw_gid)


def call(sock, reader, method, params=None, ident=[0]):
    ident[0] += 1
    sock.sendall((json.dumps({"id": ident[0], "method": method, "params": params}) + "\n").encode())
    return json.loads(reader.readline())


class Window:
    """The desktop program started with a home folder of its own and its
    automation channel connected; ends it and removes the folder on exit."""

    def __init__(self, program, args, poll):
        self.home = tempfile.mkdtemp(prefix="vl-bench-")
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        control = os.path.join(self.home, "c.json")
        cache = os.path.join(self.home, "cache") if COLD else SHARED_CACHE
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_CACHE_HOME=cache,
                   XDG_STATE_HOME=os.path.join(self.home, "state"), XDG_RUNTIME_DIR=runtime, VELLARIN_LOG=os.environ.get("VL_BENCH_LOG", "warn,vellarin*=info,vellarin::start=trace"))
        if RUN_AS:
            # The display's key in the user's home, as a session gives it.
            if env.get("XAUTHORITY"):
                env["XAUTHORITY"] = shutil.copy(env["XAUTHORITY"], os.path.join(self.home, ".Xauthority"))
            env["USER"] = env["LOGNAME"] = RUN_AS.pw_name
            give_to_user(self.home)
        self.app = subprocess.Popen([program, "--control", control] + args, env=env, stderr=subprocess.DEVNULL,
                                    **as_user())
        try:
            details = None
            while details is None:
                try:
                    with open(control) as f:
                        details = json.load(f)
                except (OSError, ValueError):
                    time.sleep(poll)
            self.sock = socket.create_connection(("127.0.0.1", details["port"]))
            self.reader = self.sock.makefile("r")
            self.call("auth", {"token": details["token"]})
        except BaseException:
            self.close()
            raise

    def call(self, method, params=None):
        return call(self.sock, self.reader, method, params)

    def phases(self):
        """Milliseconds from the process's start to each phase logged so far."""
        found = {}
        for log in glob.glob(os.path.join(self.home, "state", "**", "vellarin.log"), recursive=True):
            with open(log) as f:
                for line in f:
                    _, _, text = line.partition(" vellarin::start: ")
                    phase, at, ms = text.rstrip().rpartition(" ms")[0].rpartition(" at ")
                    if phase and at and ms:
                        found[phase] = float(ms)
        return found

    def close(self):
        if getattr(self, "sock", None):
            self.sock.close()
        self.app.kill()
        self.app.wait()
        subprocess.run(["rm", "-rf", self.home])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def page_drawn(active):
    """Page images drawn and nothing more asked for."""
    if not active:
        return False
    memory = active["raster_memory"]
    return memory["page_count"] >= 1 and memory["pending_requests"] == 0


def page_shown(active, page=1):
    """The page is on screen with its own image drawn there."""
    return bool(active) and any(shown["page"] == page and shown["drawn"] for shown in active["pages_on_screen"])


def settle(window, page=None):
    """The active view once its page (any, when None) is drawn."""
    while True:
        active = window.call("ui.state")["result"]["active"]
        if active and (page is None or active["page"] == page) and page_drawn(active):
            return active
        time.sleep(0.005)


def process_status(pid):
    """The kB figures of /proc/<pid>/status, by name (VmRSS, VmHWM, Threads ...)."""
    figures = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            fields = value.split()
            if fields and fields[0].isdigit():
                figures[name] = int(fields[0])
    return figures


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_to_page(program, pdf):
    started = time.perf_counter()
    with Window(program, [pdf], 0.002) as window:
        while True:
            active = window.call("ui.state")["result"]["active"]
            if page_shown(active):
                break
            time.sleep(0.002)
        rect = next(shown["rect"] for shown in active["pages_on_screen"] if shown["page"] == 1)
        shot = window.call("ui.screenshot", {"region": rect})["result"]
        elapsed = time.perf_counter() - started
        cpu = cpu_seconds(window.app.pid)
        peak = process_status(window.app.pid)["VmHWM"] / 1024
        return elapsed, cpu, peak, shot["width"], shot["height"], settled_phases(window, "frame presented")


def settled_phases(window, last):
    """The trace's phases once `last` is among them (the frame showing the
    page may still be on its way to the screen when its pixels are read)."""
    phases = window.phases()
    for _ in range(100):
        if last in phases:
            break
        time.sleep(0.01)
        phases = window.phases()
    return phases


def empty_window(program):
    started = time.perf_counter()
    with Window(program, [], 0.002) as window:
        window.call("ui.screenshot", {})
        return time.perf_counter() - started, settled_phases(window, "first frame")


def median_phases(runs):
    names = sorted({name for run in runs for name in run}, key=lambda name: statistics.median(
        [run[name] for run in runs if name in run]))
    return ", ".join(f"{name} {statistics.median([run[name] for run in runs if name in run]):.0f}"
                     for name in names)


def mutool(pdf, width, height=None):
    """Wall and CPU time and peak memory (MiB) of `mutool draw` of page 1,
    `width` pixels wide (or fitted into width x height), as a whole process."""
    out = tempfile.mktemp(suffix=".png")
    started = time.perf_counter()
    box = ["-w", str(width)] + (["-h", str(height)] if height else [])
    child = subprocess.Popen(["mutool", "draw", "-q", *box, "-o", out, pdf, "1"],
                             stderr=subprocess.DEVNULL, **as_user())
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"mutool draw failed on {pdf}")
    os.remove(out)
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    global RUN_AS
    user = os.environ.get("VL_BENCH_USER", "nobody") if os.geteuid() == 0 else None
    if user:
        print(f"both programs run as {user}")
    if user and user != "root":
        RUN_AS = pwd.getpwnam(user)
    try:
        measure(sys.argv[1], sys.argv[2:])
    finally:
        subprocess.run(["rm", "-rf", SHARED_CACHE])


def measure(build, files):
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    give_to_user(SHARED_CACHE)
    if not COLD:
        # Given time to write what it keeps before it is ended.
        with Window(program, [], 0.002) as window:
            window.call("ui.screenshot", {})
            time.sleep(1)
    empty = [empty_window(program) for _ in range(RUNS)]
    print(f"no file: vellarin {statistics.median([e for e, _ in empty]) * 1000:.0f} ms to its first screenshot")
    print(f"  phases (ms): {median_phases([p for _, p in empty])}")
    for pdf in files:
        ours, our_cpu, our_peak = [], [], []
        theirs, their_cpu, their_peak = [], [], []
        fitted = []
        phases = []
        for _ in range(RUNS):
            elapsed, cpu, peak, width, height, run_phases = start_to_page(program, pdf)
            ours.append(elapsed)
            our_cpu.append(cpu)
            our_peak.append(peak)
            phases.append(run_phases)
            elapsed, cpu, peak = mutool(pdf, width)
            theirs.append(elapsed)
            their_cpu.append(cpu)
            their_peak.append(peak)
            fitted.append(mutool(pdf, width, height)[0])
        a, b = statistics.median(ours), statistics.median(theirs)
        c, d = statistics.median(our_cpu), statistics.median(their_cpu)
        e, f = statistics.median(our_peak), statistics.median(their_peak)
        g = statistics.median(fitted)
        print(f"{os.path.basename(pdf)}: vellarin {a * 1000:.0f} ms (CPU {c * 1000:.0f} ms, peak {e:.0f} MiB), mutool "
              f"draw {b * 1000:.0f} ms (CPU {d * 1000:.0f} ms, peak {f:.0f} MiB) ({width} px wide, {height} px of it "
              f"shown), ratio {a / b:.2f} (CPU {c / d:.2f}); the page fitted into {width}x{height} px (fewer pixels "
              f"than the window draws) {g * 1000:.0f} ms, ratio {a / g:.2f}")
        print(f"  phases (ms): {median_phases(phases)}")


if __name__ == "__main__":
    main()
