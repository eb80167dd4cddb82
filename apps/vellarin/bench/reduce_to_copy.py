#!/usr/bin/env python3
"""Time Reduce file size in a running desktop program, from the command
(optimize.reduce) until the copy is written through the save picker,
against `vellarin-cli run` opening the file and running doc_reduce as one
process, and against ghostscript's `pdfwrite` with `/ebook` settings, in the
same run. The save picker is a stand-in zenity that answers the copy's path
at once. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/reduce_to_copy.py build/release FILE.pdf

Prints the median of several runs of each, the time ratios and the sizes of
the copies; the window's copy must be as long as the command line's (the
objects are the same but for the save's /ModDate).
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from start_to_page import Window

RUNS = 5
# Seconds between looks at the window: often enough to time it, rarely
# enough that answering them does not slow it.
POLL = 0.005


def window_reduce(window, copy):
    if os.path.exists(copy):
        os.remove(copy)
    started = time.perf_counter()
    window.call("ui.command", {"id": "optimize.reduce"})
    while True:
        notice = window.call("ui.state")["result"]["notice"] or ""
        if notice.startswith("Saved ") and os.path.exists(copy):
            return time.perf_counter() - started
        if notice.startswith("Couldn't") or notice.startswith("This file is already"):
            raise SystemExit(f"the window did not save a copy: {notice}")
        time.sleep(POLL)


def cli_reduce(cli, folder):
    script = os.path.join(folder, "steps.json")
    with open(script, "w") as f:
        json.dump([{"tool": "doc_open", "args": {"path": "in.pdf"}},
                   {"tool": "doc_reduce", "args": {"doc": 1, "path": "cli.pdf"}}], f)
    started = time.perf_counter()
    subprocess.run([cli, "run", "--script", script, "--root", folder], check=True, capture_output=True)
    return time.perf_counter() - started


def gs_reduce(pdf, out):
    started = time.perf_counter()
    subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/ebook", "-o", out, pdf],
                   check=True, capture_output=True)
    return time.perf_counter() - started


def stand_in_picker(folder, copy):
    programs = os.path.join(folder, "programs")
    os.makedirs(programs)
    zenity = os.path.join(programs, "zenity")
    with open(zenity, "w") as f:
        f.write(f"#!/bin/sh\necho '{copy}'\n")
    os.chmod(zenity, 0o755)
    return programs


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-reduce-bench-")
    try:
        original = os.path.join(folder, "in.pdf")
        shutil.copyfile(pdf, original)
        copy = os.path.join(folder, "window.pdf")
        os.environ["PATH"] = stand_in_picker(folder, copy) + os.pathsep + os.environ["PATH"]
        ghostscript = shutil.which("gs")
        ours, theirs, reference = [], [], []
        with Window(program, ["--autosave", "off", original], 0.01) as window:
            while not window.call("ui.state")["result"]["documents"]:
                time.sleep(POLL)
            for _ in range(RUNS):
                ours.append(window_reduce(window, copy))
                theirs.append(cli_reduce(cli, folder))
                if ghostscript:
                    reference.append(gs_reduce(original, os.path.join(folder, "gs.pdf")))
        # The same objects; only the /ModDate stamp may differ, not the length.
        if os.path.getsize(copy) != os.path.getsize(os.path.join(folder, "cli.pdf")):
            raise SystemExit("the window's copy differs from vellarin-cli doc_reduce's")
        a, b = statistics.median(ours), statistics.median(theirs)
        before, after = os.path.getsize(original), os.path.getsize(copy)
        print(f"{os.path.basename(pdf)}: {before} -> {after} bytes; window until the copy {a * 1000:.0f} ms, "
              f"vellarin-cli doc_reduce {b * 1000:.0f} ms, ratio {a / b:.2f}")
        if reference:
            c, gs_size = statistics.median(reference), os.path.getsize(os.path.join(folder, "gs.pdf"))
            print(f"  gs pdfwrite /ebook {c * 1000:.0f} ms, time ratio window/gs {a / c:.2f}; "
                  f"size {gs_size} bytes, size ratio window/gs {after / gs_size:.2f}")
        print_runs(ours, theirs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
