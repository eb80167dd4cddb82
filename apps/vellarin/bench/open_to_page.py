#!/usr/bin/env python3
"""Time from asking a running desktop program to open a file (ui.open) until
its first page is on screen, against `mutool info` of the same file as a
whole process, in the same run. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/open_to_page.py build/release FILE.pdf...

Prints, per file, the median of several openings of each and their ratio.
"""

import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from start_to_page import call

RUNS = 7


def page_drawn(active):
    if not active:
        return False
    memory = active["raster_memory"]
    return memory["page_count"] == 1 and memory["pending_requests"] == 0


def open_to_page(sock, reader, pdf):
    started = time.perf_counter()
    opened = call(sock, reader, "ui.open", {"path": pdf})
    if "result" not in opened:
        raise SystemExit(f"{pdf}: {opened}")
    while True:
        state = call(sock, reader, "ui.state")["result"]
        if page_drawn(state["active"]):
            break
        time.sleep(0.001)
    elapsed = time.perf_counter() - started
    call(sock, reader, "ui.command", {"id": "file.close"})
    return elapsed


def mutool_info(pdf):
    started = time.perf_counter()
    subprocess.run(["mutool", "info", pdf], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def main():
    build, files = sys.argv[1], sys.argv[2:]
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    home = tempfile.mkdtemp(prefix="vl-bench-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    control = os.path.join(home, "c.json")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime)
    app = subprocess.Popen([program, "--control", control, "--autosave", "off"], env=env, stderr=subprocess.DEVNULL)
    try:
        details = None
        while details is None:
            try:
                with open(control) as f:
                    details = json.load(f)
            except (OSError, ValueError):
                time.sleep(0.01)
        sock = socket.create_connection(("127.0.0.1", details["port"]))
        reader = sock.makefile("r")
        call(sock, reader, "auth", {"token": details["token"]})
        for pdf in files:
            pdf = os.path.abspath(pdf)
            ours = [open_to_page(sock, reader, pdf) for _ in range(RUNS)]
            theirs = [mutool_info(pdf) for _ in range(RUNS)]
            a = statistics.median(ours)
            b = statistics.median(theirs)
            print(f"{os.path.basename(pdf)}: ui.open to page 1 {a * 1000:.0f} ms, mutool info {b * 1000:.0f} ms, "
                  f"ratio {a / b:.2f}")
        sock.close()
    finally:
        app.kill()
        app.wait()
        subprocess.run(["rm", "-rf", home])


if __name__ == "__main__":
    main()
