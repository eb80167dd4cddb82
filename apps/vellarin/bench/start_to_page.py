#!/usr/bin/env python3
"""Time from starting the desktop program to page 1's pixels in a screenshot,
against `mutool draw` of the same page at the same pixel size, each as a
whole process, in the same run. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/start_to_page.py build/release FILE.pdf...

Prints, per file, the median of several runs of each and their ratio.
"""

import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 5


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
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_RUNTIME_DIR=runtime)
        self.app = subprocess.Popen([program, "--control", control] + args, env=env, stderr=subprocess.DEVNULL)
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


def start_to_page(program, pdf):
    started = time.perf_counter()
    with Window(program, [pdf], 0.002) as window:
        while True:
            active = window.call("ui.state")["result"]["active"]
            if page_drawn(active):
                break
            time.sleep(0.002)
        rect = active["pages_on_screen"][0]["rect"]
        shot = window.call("ui.screenshot", {"region": rect})["result"]
        return time.perf_counter() - started, shot["width"], shot["height"]


def mutool(pdf, width, height):
    out = tempfile.mktemp(suffix=".png")
    started = time.perf_counter()
    subprocess.run(["mutool", "draw", "-q", "-w", str(width), "-h", str(height), "-o", out, pdf, "1"], check=True)
    elapsed = time.perf_counter() - started
    os.remove(out)
    return elapsed


def main():
    build, files = sys.argv[1], sys.argv[2:]
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    for pdf in files:
        ours = []
        theirs = []
        for _ in range(RUNS):
            elapsed, width, height = start_to_page(program, pdf)
            ours.append(elapsed)
            theirs.append(mutool(pdf, width, height))
        a = statistics.median(ours)
        b = statistics.median(theirs)
        print(f"{os.path.basename(pdf)}: vellarin {a * 1000:.0f} ms, mutool draw {b * 1000:.0f} ms "
              f"({width}x{height} px), ratio {a / b:.2f}")


if __name__ == "__main__":
    main()
