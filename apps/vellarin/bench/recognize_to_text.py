#!/usr/bin/env python3
"""Time text recognition of image-only pages in a running desktop program,
from bench_report import print_runs
from the click on "Recognize text" until its summary, against `vellarin-cli
run` opening the file and running ocr_recognize as one process, in the same
run. The pages are the first ten of a PDF drawn at 200 dpi by pdftoppm and
made one image a page by vellarin-cli. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/recognize_to_text.py build/release FILE.pdf

Prints the median of several runs of each and the time ratio; the window
must find as many words as the command line.
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from start_to_page import Window

RUNS = int(os.environ.get("RUNS", "3"))
PAGES = 10
SETTLE = 5
# Seconds between looks at the window: each look draws a frame, and a run
# takes seconds, so rarely enough that drawing does not take the workers'
# processors.
POLL = 0.1


def run_script(cli, folder, steps):
    script = os.path.join(folder, "steps.json")
    with open(script, "w") as f:
        json.dump(steps, f)
    return subprocess.run([cli, "run", "--script", script, "--root", folder], check=True, capture_output=True,
                          text=True)


def make_scan(cli, pdf, folder):
    subprocess.run(["pdftoppm", "-r", "200", "-png", "-f", "1", "-l", str(PAGES), pdf,
                    os.path.join(folder, "page")], check=True)
    images = sorted(name for name in os.listdir(folder) if name.startswith("page") and name.endswith(".png"))
    run_script(cli, folder, [{"tool": "doc_create", "args": {"from": "images", "paths": images}},
                             {"tool": "doc_save", "args": {"doc": 1, "path": "scan.pdf"}}])
    return os.path.join(folder, "scan.pdf")


def window_words(window):
    window.call("ui.command", {"id": "ocr.recognize"})
    while not any(w["label"] == "Recognize text" and w["enabled"]
                  for w in window.call("ui.inspect", {"query": "Recognize text"})["result"]["widgets"]):
        time.sleep(POLL)
    started = time.perf_counter()
    window.call("ui.click", {"label": "Recognize text", "role": "Button"})
    while True:
        notice = window.call("ui.state")["result"]["notice"] or ""
        found = re.match(r"Recognized (\d+) words? on", notice)
        if found:
            elapsed = time.perf_counter() - started
            # The next run reads the pages again.
            window.call("ui.command", {"id": "edit.undo"})
            return elapsed, int(found.group(1))
        time.sleep(POLL)


def cli_words(cli, folder):
    started = time.perf_counter()
    done = run_script(cli, folder, [{"tool": "doc_open", "args": {"path": "scan.pdf"}},
                                    {"tool": "ocr_recognize", "args": {"doc": 1}}])
    elapsed = time.perf_counter() - started
    found = re.findall(r'"words"\s*:\s*(\d+)\s*}?\s*$', done.stdout, re.MULTILINE)
    return elapsed, int(found[-1]) if found else None


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-ocr-bench-")
    try:
        scan = make_scan(cli, pdf, folder)
        ours, theirs = [], []
        words = cli_count = None
        with Window(program, ["--autosave", "off", scan], 0.01) as window:
            while not window.call("ui.state")["result"]["documents"]:
                time.sleep(POLL)
            # The pages are drawn and the document's text read after it
            # opens: timed is the recognition alone.
            time.sleep(SETTLE)
            for _ in range(RUNS):
                elapsed, words = window_words(window)
                ours.append(elapsed)
                elapsed, cli_count = cli_words(cli, folder)
                theirs.append(elapsed)
        if cli_count is not None and words != cli_count:
            raise SystemExit(f"the window found {words} words, vellarin-cli ocr_recognize {cli_count}")
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{os.path.basename(pdf)}, {PAGES} pages at 200 dpi: {words} words; window from the click until the "
              f"summary {a * 1000:.0f} ms, vellarin-cli ocr_recognize {b * 1000:.0f} ms, ratio {a / b:.2f}")
        print_runs(ours, theirs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
