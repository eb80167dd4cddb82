#!/usr/bin/env python3
"""Time Export to Image in a running desktop program: every page of a
document as PNG at 150 dpi, from the click on Export until the notice that
the export ended, against `pdftoppm -r 150 -png` of the same file in the
same run (the ratio), with `mutool draw -r 150` beside it. The folder
picker is a stand-in zenity that answers a fresh folder at once. Run it
under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/export_to_files.py build/release FILE.pdf

Prints the median of several runs of each and the ratios; the window must
write one file per page.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from start_to_page import Window

RUNS = 3
# Seconds between looks at the window: often enough to time it, rarely
# enough that answering them does not slow it.
POLL = 0.01


def fresh(folder, name):
    path = os.path.join(folder, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def window_export(window, out, pages):
    window.call("ui.command", {"id": "export.image"})
    while not window.call("ui.inspect", {"query": "Export to Image"})["result"]["widgets"]:
        time.sleep(POLL)
    started = time.perf_counter()
    window.call("ui.click", {"label": "Export", "role": "Button"})
    while True:
        notice = window.call("ui.state")["result"]["notice"] or ""
        if notice.startswith("Exported ") and notice.endswith(out):
            elapsed = time.perf_counter() - started
            break
        if notice.startswith("Export stopped") or notice.startswith("Export cancelled"):
            raise SystemExit(f"the window did not export: {notice}")
        time.sleep(POLL)
    if len(os.listdir(out)) != pages:
        raise SystemExit(f"the window wrote {len(os.listdir(out))} files for {pages} pages")
    return elapsed


def timed(argv):
    started = time.perf_counter()
    subprocess.run(argv, check=True, capture_output=True)
    return time.perf_counter() - started


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    return next(int(line.split()[-1]) for line in info.splitlines() if line.startswith("Pages:"))


def stand_in_picker(folder, answer):
    programs = os.path.join(folder, "programs")
    os.makedirs(programs)
    zenity = os.path.join(programs, "zenity")
    with open(zenity, "w") as f:
        f.write(f"#!/bin/sh\ncat '{answer}'\n")
    os.chmod(zenity, 0o755)
    return programs


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    folder = tempfile.mkdtemp(prefix="vl-export-bench-")
    try:
        original = os.path.join(folder, "in.pdf")
        shutil.copyfile(pdf, original)
        pages = page_count(original)
        answer = os.path.join(folder, "answer")
        os.environ["PATH"] = stand_in_picker(folder, answer) + os.pathsep + os.environ["PATH"]
        mutool = shutil.which("mutool")
        ours, poppler, mupdf = [], [], []
        with Window(program, ["--autosave", "off", original], 0.01) as window:
            while not window.call("ui.state")["result"]["documents"]:
                time.sleep(POLL)
            for _ in range(RUNS):
                out = fresh(folder, "window")
                with open(answer, "w") as f:
                    f.write(out + "\n")
                ours.append(window_export(window, out, pages))
                shutil.rmtree(out)
                out = fresh(folder, "pdftoppm")
                poppler.append(timed(["pdftoppm", "-r", "150", "-png", original, os.path.join(out, "page")]))
                shutil.rmtree(out)
                if mutool:
                    out = fresh(folder, "mutool")
                    mupdf.append(timed(["mutool", "draw", "-q", "-r", "150", "-o", os.path.join(out, "out%d.png"),
                                        original]))
                    shutil.rmtree(out)
        a, b = statistics.median(ours), statistics.median(poppler)
        print(f"{os.path.basename(pdf)}: {pages} pages as PNG at 150 dpi; window from the click until the notice "
              f"{a:.2f} s, pdftoppm -r 150 -png {b:.2f} s, ratio {a / b:.2f}")
        if mupdf:
            c = statistics.median(mupdf)
            print(f"  mutool draw -r 150 {c:.2f} s, ratio window/mutool {a / c:.2f}")
        print_runs(ours, poppler, "pdftoppm", seconds=True)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
