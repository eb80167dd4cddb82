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


def start_to_page(program, pdf):
    home = tempfile.mkdtemp(prefix="vl-bench-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    control = os.path.join(home, "c.json")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime)
    started = time.perf_counter()
    app = subprocess.Popen([program, "--control", control, pdf], env=env, stderr=subprocess.DEVNULL)
    try:
        details = None
        while details is None:
            try:
                with open(control) as f:
                    details = json.load(f)
            except (OSError, ValueError):
                time.sleep(0.002)
        sock = socket.create_connection(("127.0.0.1", details["port"]))
        reader = sock.makefile("r")
        call(sock, reader, "auth", {"token": details["token"]})
        while True:
            active = call(sock, reader, "ui.state")["result"]["active"]
            memory = active["raster_memory"] if active else None
            if memory and memory["page_count"] == 1 and memory["pending_requests"] == 0:
                break
            time.sleep(0.002)
        rect = active["pages_on_screen"][0]["rect"]
        shot = call(sock, reader, "ui.screenshot", {"region": rect})["result"]
        elapsed = time.perf_counter() - started
        sock.close()
        return elapsed, shot["width"], shot["height"]
    finally:
        app.kill()
        app.wait()
        subprocess.run(["rm", "-rf", home])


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
