#!/usr/bin/env python3
"""Time from asking a running desktop program to compare two open files
(doc.compare, then Compare) until its Compare tab holds the differences,
against `vellarin-cli run` opening both and running doc_compare (text and
page images, as the window compares them) as one process, in the same run;
pdftotext of both files plus diff is timed for reference. The newer file is
a copy of the given one with a line rewritten on three pages by
vellarin-cli. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/compare_to_results.py build/release FILE.pdf

Prints the median of several runs of each and the ratios. While it
compares, the window draws its progress card; with software OpenGL on a
busy machine those frames take cores from the comparison, which
LP_NUM_THREADS=1 keeps to one.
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
POLL = 0.05
CHANGED_PAGES = (10, 100, 200)


def cli_script(cli, folder, steps):
    script = os.path.join(folder, "steps.json")
    with open(script, "w") as f:
        json.dump(steps, f)
    return subprocess.run([cli, "run", "--script", script, "--root", folder], check=True, capture_output=True,
                          text=True).stdout


def printed(out):
    """The JSON values vellarin-cli printed one after another."""
    decoder, values, at = json.JSONDecoder(), [], 0
    while at < len(out):
        while at < len(out) and out[at].isspace():
            at += 1
        if at == len(out):
            break
        value, at = decoder.raw_decode(out, at)
        values.append(value)
    return values


def make_copy(cli, folder):
    """new.pdf: old.pdf with the first long line of each changed page rewritten."""
    steps = [{"tool": "doc_open", "args": {"path": "old.pdf"}}]
    for page in CHANGED_PAGES:
        lines = printed(cli_script(cli, folder, steps + [{"tool": "text_lines", "args": {"doc": 1, "page": page}}]))
        line = next(l["line"] for l in lines[-1]["lines"] if len(l["text"]) > 20)
        steps.append({"tool": "text_edit", "args": {"doc": 1, "page": page, "line": line,
                                                    "text": "This line was rewritten for the benchmark"}})
    steps.append({"tool": "doc_save", "args": {"doc": 1, "path": "new.pdf"}})
    cli_script(cli, folder, steps)


def wait_until(window, holds):
    while True:
        state = window.call("ui.state")["result"]
        if holds(state):
            return state
        time.sleep(POLL)


def window_compare(window):
    started = time.perf_counter()
    window.call("ui.command", {"id": "doc.compare"})
    wait_until(window, lambda s: s["dialog"] == "CompareFiles")
    window.call("ui.click", {"label": "Compare"})
    state = wait_until(window, lambda s: s["compare"] is not None)
    elapsed = time.perf_counter() - started
    window.call("ui.click", {"label": "Clear"})
    wait_until(window, lambda s: s["compare"] is None)
    return elapsed, len(state["compare"]["changes"])


def cli_compare(cli, folder):
    started = time.perf_counter()
    out = cli_script(cli, folder, [{"tool": "doc_open", "args": {"path": "old.pdf"}},
                                   {"tool": "doc_open", "args": {"path": "new.pdf"}},
                                   {"tool": "doc_compare", "args": {"doc": 2, "other": 1, "visual": True}}])
    return time.perf_counter() - started, len(printed(out)[-1]["changes"])


def text_diff(folder):
    started = time.perf_counter()
    for name in ("old", "new"):
        subprocess.run(["pdftotext", os.path.join(folder, name + ".pdf"), os.path.join(folder, name + ".txt")],
                       check=True)
    subprocess.run(["diff", os.path.join(folder, "old.txt"), os.path.join(folder, "new.txt")],
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-compare-bench-")
    try:
        shutil.copyfile(pdf, os.path.join(folder, "old.pdf"))
        make_copy(cli, folder)
        old, new = os.path.join(folder, "old.pdf"), os.path.join(folder, "new.pdf")
        with Window(program, ["--autosave", "off", old, new], 0.01) as window:
            wait_until(window, lambda s: len(s["documents"]) == 2 and s["documents"][1]["active"])
            ours, theirs, reference = [], [], []
            for _ in range(RUNS):
                elapsed, found = window_compare(window)
                ours.append(elapsed)
                elapsed, listed = cli_compare(cli, folder)
                theirs.append(elapsed)
                if found != listed:
                    raise SystemExit(f"the window found {found} changes, vellarin-cli {listed}")
                reference.append(text_diff(folder))
        a, b, c = statistics.median(ours), statistics.median(theirs), statistics.median(reference)
        print(f"{os.path.basename(pdf)}: {found} changes; window until results {a * 1000:.0f} ms, "
              f"vellarin-cli doc_compare {b * 1000:.0f} ms, ratio {a / b:.2f}; "
              f"pdftotext + diff {c * 1000:.0f} ms, ratio {a / c:.2f}")
        print_runs(ours, theirs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
