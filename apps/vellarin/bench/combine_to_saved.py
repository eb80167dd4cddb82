#!/usr/bin/env python3
"""Time combining 20 corpus files in a running desktop program, from the
click on Combine in the Combine view until the combined tab is saved to
disk (and, on the way, until the new tab shows page 1), against `qpdf --empty --pages f1 ... f20 -- out.pdf` as one process,
in the same run. The files are added with "Add files…" and the combined tab
saved with Save As; both pickers are a stand-in zenity that answers at
once. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/combine_to_saved.py build/release [CORPUS]

Prints the median of several runs of each and their ratio; qpdf checks
both files and counts their pages, which must be the sum of the inputs'.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from compare_to_results import wait_until
from export_to_files import stand_in_picker
from start_to_page import Window, page_drawn

RUNS = 5
# Seconds between looks at the window: often enough to time it, rarely
# enough that answering them does not slow it.
POLL = 0.005
# Ordinary unencrypted corpus files, 490 pages in all, the book first;
# every page reader counts the same pages in each.
FILES = [
    "pdfjs__freeculture.pdf", "opf__504076.pdf", "qpdf__outlines-with-loop.pdf",
    "pdf20__PDF 2.0 with page level output intent.pdf", "pdfjs__calrgb.pdf", "pdfjs__tracemonkey.pdf", "qpdf__boxes.pdf",
    "pdfjs__file_pdfjs_test.pdf", "pypdf__mistitled_outlines_example.pdf", "qpdf__form-filled-elsewhere.pdf",
    "pdfjs__issue15367.pdf", "pdfjs__knockout_groups_test.pdf", "pdfjs__pr4922.pdf", "pdfium__simple_thumbnail.pdf",
    "qpdf__coalesce.pdf", "pdfjs__function_based_shading_cmyk.pdf", "pdfjs__prefilled_f1040.pdf",
    "pdfjs__outlines_se.pdf", "pdfjs__two_pages.pdf", "pdfjs__firefox_stamp.pdf",
]


def qpdf(argv):
    """qpdf's output; its exit code 3 is a success with warnings (two of
    the inputs have recoverable damage)."""
    done = subprocess.run(["qpdf", *argv], capture_output=True, text=True)
    if done.returncode not in (0, 3):
        raise SystemExit(f"qpdf {' '.join(argv)} failed: {done.stderr}")
    return done.stdout


def qpdf_pages(pdf):
    return int(qpdf(["--show-npages", pdf]))


def add_files(window, answer, inputs):
    with open(answer, "w") as f:
        f.write("".join(path + "\n" for path in inputs))
    window.call("ui.click", {"label": "Add files…"})
    # Each file is read and checked before Combine takes the list.
    state = wait_until(window, lambda s: len(s["combine"]["files"]) == len(inputs) and all(
        t is not None and t["state"] == "loaded" for t in s["combine"]["thumbnails"]))
    problems = [f["name"] for f in state["combine"]["files"] if f["problem"] or f["lock"] != "open"]
    if problems:
        raise SystemExit(f"not combinable as they are: {problems}")


def window_combine(window, answer, inputs, out):
    add_files(window, answer, inputs)
    with open(answer, "w") as f:
        f.write(out + "\n")
    if os.path.exists(out):
        os.remove(out)
    started = time.perf_counter()
    window.call("ui.click", {"label": "Combine", "role": "Button"})
    state = wait_until(window, lambda s: s["documents"] and s["notice"] == f"Combined {len(inputs)} files" and
                       page_drawn(s["active"]))
    shown = time.perf_counter() - started
    window.call("ui.command", {"id": "file.save_as"})
    wait_until(window, lambda s: s["documents"][-1]["dirty"] is False and os.path.exists(out))
    elapsed = time.perf_counter() - started
    pages = state["documents"][-1]["pages"]
    # The tab goes, so that each run combines into a new one.
    window.call("ui.command", {"id": "file.close"})
    wait_until(window, lambda s: not s["documents"])
    window.call("ui.command", {"id": "page.combine"})
    wait_until(window, lambda s: s["combine"]["showing"])
    return elapsed, shown, pages


def qpdf_combine(inputs, out):
    started = time.perf_counter()
    qpdf(["--empty", "--pages", *inputs, "--", out])
    return time.perf_counter() - started


def main():
    build = sys.argv[1]
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "../../../../shared/corpus")
    inputs = [os.path.abspath(os.path.join(corpus, name)) for name in FILES]
    missing = [path for path in inputs if not os.path.exists(path)]
    if missing:
        raise SystemExit(f"missing from the corpus: {missing}")
    expected = sum(qpdf_pages(path) for path in inputs)
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    folder = tempfile.mkdtemp(prefix="vl-combine-bench-")
    try:
        answer = os.path.join(folder, "answer")
        os.environ["PATH"] = stand_in_picker(folder, answer) + os.pathsep + os.environ["PATH"]
        ours, tab, theirs = [], [], []
        window_out, qpdf_out = os.path.join(folder, "window.pdf"), os.path.join(folder, "qpdf.pdf")
        with Window(program, ["--autosave", "off"], 0.01) as window:
            window.call("ui.set", {"key": "combine-view", "value": "list"})
            window.call("ui.command", {"id": "page.combine"})
            wait_until(window, lambda s: s["combine"]["showing"])
            for _ in range(RUNS):
                elapsed, shown, pages = window_combine(window, answer, inputs, window_out)
                if pages != expected:
                    raise SystemExit(f"the combined tab has {pages} pages, the inputs {expected}")
                ours.append(elapsed)
                tab.append(shown)
                theirs.append(qpdf_combine(inputs, qpdf_out))
        for out in (window_out, qpdf_out):
            qpdf(["--check", out])
            if qpdf_pages(out) != expected:
                raise SystemExit(f"{os.path.basename(out)} has {qpdf_pages(out)} pages, the inputs {expected}")
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{len(inputs)} files, {expected} pages: window from Combine until saved {a * 1000:.0f} ms "
              f"({os.path.getsize(window_out)} bytes), qpdf --empty --pages {b * 1000:.0f} ms "
              f"({os.path.getsize(qpdf_out)} bytes), ratio {a / b:.2f}")
        print(f"  until the new tab shows page 1: {statistics.median(tab) * 1000:.0f} ms, "
              f"ratio {statistics.median(tab) / b:.2f}")
        print_runs(ours, theirs, "qpdf")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
