#!/usr/bin/env python3
"""Time from asking a running desktop program to open a file (ui.open) until
its first page is on screen with its image drawn, against `mutool info` of the same file as a
whole process, in the same run. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/open_to_page.py build/release FILE.pdf...

Prints, per file, the median of several openings of each and their ratio.
"""

import os
import statistics
import subprocess
import sys
import time

from start_to_page import Window, page_shown

RUNS = 7


def open_to_page(window, pdf):
    started = time.perf_counter()
    opened = window.call("ui.open", {"path": pdf})
    if "result" not in opened:
        raise SystemExit(f"{pdf}: {opened}")
    while True:
        state = window.call("ui.state")["result"]
        if page_shown(state["active"]):
            break
        time.sleep(0.001)
    elapsed = time.perf_counter() - started
    window.call("ui.command", {"id": "file.close"})
    return elapsed


def mutool_info(pdf):
    started = time.perf_counter()
    subprocess.run(["mutool", "info", pdf], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def main():
    build, files = sys.argv[1], sys.argv[2:]
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    with Window(program, ["--autosave", "off"], 0.01) as window:
        for pdf in files:
            pdf = os.path.abspath(pdf)
            ours = [open_to_page(window, pdf) for _ in range(RUNS)]
            theirs = [mutool_info(pdf) for _ in range(RUNS)]
            a = statistics.median(ours)
            b = statistics.median(theirs)
            print(f"{os.path.basename(pdf)}: ui.open to page 1 {a * 1000:.0f} ms, mutool info {b * 1000:.0f} ms, "
                  f"ratio {a / b:.2f}")


if __name__ == "__main__":
    main()
