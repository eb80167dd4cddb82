#!/usr/bin/env python3
"""Time of one page-down in the window, from the key until the new page's
pixels are on screen, over 50 pages of one file, against two yardsticks at
the same pixel size in the same run: `mutool draw` drawing the same 50 pages
in one process to /dev/null, divided per page (the in-process yardstick:
like the window, it has the file open already; the goal is a page turn at
most half of it), with its drawing alone (no output, so no PNG encoding)
beside it, and a fresh `mutool draw` process per page (the per-process
yardstick, which also pays mutool's start and the file's opening every
page). Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/next_page.py build/release FILE.pdf

The window shows one page at a time (the Single layout, fit page). A first
pass settles on every page and keeps a screenshot of a band across it; the
timed pass pages down and takes screenshots of that band until one equals
the kept one, so the time includes one screenshot (printed apart). Also prints the
window's peak RSS after paging.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from start_to_page import Window, process_status, settle

PAGES = 50
RUNS_IN_PROCESS = 5


def shot(window, rect):
    # A band across the page tells its pixels from the placeholder's and
    # costs less to encode than the whole page.
    x0, y0, x1, y1 = rect
    band = [x0, y0 + (y1 - y0) * 0.25, x1, y0 + (y1 - y0) * 0.45]
    return window.call("ui.screenshot", {"region": band})["result"]


def steady_shot(window, rect):
    """The page's pixels once two screenshots a while apart agree."""
    last = shot(window, rect)
    while True:
        time.sleep(0.1)
        now = shot(window, rect)
        if now["png_base64"] == last["png_base64"]:
            return now
        last = now


def open_single(program, pdf):
    window = Window(program, [pdf], 0.002)
    window.call("ui.set", {"key": "layout", "value": "single"})
    active = settle(window, 1)
    return window, active["pages_on_screen"][0]["rect"]


def per_page(command):
    started = time.perf_counter()
    subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - started) / PAGES


def main():
    build, pdf = sys.argv[1], sys.argv[2]
    program = os.path.join(build, "apps", "vellarin", "vellarin")

    # Each page's settled pixels, for telling when the timed pass shows it.
    window, rect = open_single(program, pdf)
    with window:
        settled = [steady_shot(window, rect)["png_base64"]]
        size = (window.call("ui.screenshot", {"region": rect})["result"]["width"],
                window.call("ui.screenshot", {"region": rect})["result"]["height"])
        for page in range(2, PAGES + 2):
            window.call("ui.set", {"key": "page", "value": str(page)})
            active = settle(window, page)
            settled.append(steady_shot(window, active["pages_on_screen"][0]["rect"])["png_base64"])

    window, rect = open_single(program, pdf)
    with window:
        started = time.perf_counter()
        for _ in range(10):
            shot(window, rect)
        screenshot = (time.perf_counter() - started) / 10
        ours = []
        for page in range(2, PAGES + 2):
            started = time.perf_counter()
            window.call("ui.key", {"key": "PageDown"})
            while time.perf_counter() - started < 5:
                active = window.call("ui.state")["result"]["active"]
                if active["page"] == page and active["pages_on_screen"]:
                    if shot(window, active["pages_on_screen"][0]["rect"])["png_base64"] == settled[page - 1]:
                        break
            else:
                raise SystemExit(f"page {page} never showed its settled pixels")
            ours.append(time.perf_counter() - started)
        rss = process_status(window.app.pid).get("VmHWM", 0) / 1024

    size_options = ["-w", str(size[0]), "-h", str(size[1])]
    pages = f"2-{PAGES + 1}"
    per_process = []
    out = tempfile.mktemp(suffix=".png")
    for page in range(2, PAGES + 2):
        started = time.perf_counter()
        subprocess.run(["mutool", "draw", "-q"] + size_options + ["-o", out, pdf, str(page)],
                       check=True, stderr=subprocess.DEVNULL)
        per_process.append(time.perf_counter() - started)
    os.remove(out)
    in_process = []
    drawing_alone = []
    for _ in range(RUNS_IN_PROCESS):
        # The pages as one range, drawn in turn from one opening of the file
        # and written to /dev/null (as PNG, mutool's default for a name
        # without an extension); and drawn without an output file, which
        # leaves out the encoding.
        in_process.append(per_page(["mutool", "draw", "-q"] + size_options + ["-o", "/dev/null", pdf, pages]))
        drawing_alone.append(per_page(["mutool", "draw", "-q"] + size_options + [pdf, pages]))

    a = statistics.median(ours)
    b = statistics.median(in_process)
    c = statistics.median(per_process)
    d = statistics.median(drawing_alone)
    print(f"{os.path.basename(pdf)}: next page {a * 1000:.1f} ms (mean {statistics.mean(ours) * 1000:.1f}, "
          f"one screenshot {screenshot * 1000:.1f}), {size[0]}x{size[1]} px; "
          f"mutool draw in one process {b * 1000:.1f} ms a page: ratio {a / b:.2f} (goal 0.5; "
          f"its drawing alone {d * 1000:.1f} ms: {a / d:.2f}); "
          f"mutool draw a process a page {c * 1000:.1f} ms: ratio {a / c:.2f}; "
          f"peak RSS after paging {rss:.0f} MiB")


if __name__ == "__main__":
    main()
