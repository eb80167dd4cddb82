#!/usr/bin/env python3
"""Time the combine grid's thumbnails over a whole book: the file added to
the Combine view in the grid, its pages expanded as cards ("Expand all"),
then the grid scrolled from top to bottom a screen at a time by clicks on
its scroll bar; at each stop the time from the click until every card on
screen shows its thumbnail (ui.state "combine" "grid": "shown" equals
"drawn"). The sum over the stops, against `mutool draw -r 24` of every page
as one process, in the same run. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/combine_grid_scroll.py build/release FILE.pdf

Each run starts a window of its own, so that no thumbnail is cached.
Prints the median of the runs and their ratio, the stops, and what the grid
held: its render services and cached textures at most, and the thumbnails'
size against the cards'. Every page's card must have been on screen at
some stop.
"""

import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from compare_to_results import wait_until
from export_to_files import page_count, stand_in_picker
from start_to_page import Window

RUNS = 5
# Seconds between looks at the window: often enough to time it, rarely
# enough that answering them does not slow it.
POLL = 0.005
# The grid's own measures at 100 %: its first row's gap above, its frame's
# inset in the view, the scroll bar's width and its track's end gaps, and
# the least grab.
GRID_TOP, INSET, BAR, TRACK_GAP, GRAB_MIN = 12, 8, 14, 3, 10
# Each stop scrolls this much of the grid's height, so that rows overlap.
STEP = 0.9


def cards(window):
    """Page number and rectangle of each page card on screen."""
    found = {}
    for widget in window.call("ui.inspect", {"role": "CheckBox"})["result"]["widgets"]:
        match = re.match(r"Page (\d+) · ", widget.get("label", ""))
        if match:
            found[int(match.group(1))] = widget["rect"]
    return found


def widget(window, role, starts):
    for found in window.call("ui.inspect", {"role": role})["result"]["widgets"]:
        if found.get("label", "").startswith(starts):
            return found
    raise SystemExit(f"no {role} {starts!r} on screen")


def settled(window, counts):
    """The state once every card drawn shows its thumbnail; the highest
    services and cached bytes seen on the way go into counts."""
    while True:
        grid = window.call("ui.state")["result"]["combine"]["grid"]
        counts["services"] = max(counts["services"], grid["services"])
        counts["bytes"] = max(counts["bytes"], grid["bytes"])
        if grid["drawn"] > 1 and grid["shown"] == grid["drawn"]:
            return grid
        time.sleep(POLL)


class ScrollBar:
    """Where a click on the grid's scroll bar brings a scroll position:
    ImGui centres the grab on a click outside it."""

    def __init__(self, window, first, pages):
        combine = widget(window, "Button", "Combine")
        summary = widget(window, "Label", "1 file · ")
        top = min(r[1] for r in first.values()) - GRID_TOP
        bottom = summary["rect"][1] - INSET - 6
        self.x = combine["rect"][2] - INSET - BAR / 2
        self.track = (top + TRACK_GAP, bottom - TRACK_GAP)
        self.view = bottom - top
        columns = len({r[0] for r in first.values()})
        cell = next(iter(first.values()))
        self.content = GRID_TOP + math.ceil(pages / columns) * (cell[3] - cell[1])
        self.columns = columns

    def stops(self):
        length = self.track[1] - self.track[0]
        grab = min(max(length * self.view / self.content, GRAB_MIN), length)
        most = self.content - self.view
        count = math.ceil(most / (self.view * STEP))
        out = []
        for stop in range(1, count + 1):
            scroll = min(stop * self.view * STEP, most)
            out.append(self.track[0] + grab / 2 + scroll / most * (length - grab))
        return out


def window_scroll(program, pdf, answer, pages):
    with Window(program, ["--autosave", "off"], 0.01) as window:
        window.call("ui.set", {"key": "combine-view", "value": "grid"})
        window.call("ui.set", {"key": "combine-zoom", "value": "100"})
        window.call("ui.command", {"id": "page.combine"})
        wait_until(window, lambda s: s["combine"]["showing"])
        with open(answer, "w") as f:
            f.write(pdf + "\n")
        window.call("ui.click", {"label": "Add files…"})
        wait_until(window, lambda s: s["combine"]["grid"]["shown"] == 1)
        counts = {"services": 0, "bytes": 0}
        started = time.perf_counter()
        window.call("ui.click", {"label": "Expand all"})
        grid = settled(window, counts)
        times = [time.perf_counter() - started]
        first = cards(window)
        seen = set(first)
        bar = ScrollBar(window, first, pages)
        for y in bar.stops():
            started = time.perf_counter()
            window.call("ui.click", {"x": bar.x, "y": y})
            grid = settled(window, counts)
            times.append(time.perf_counter() - started)
            seen |= set(cards(window))
        missing = sorted(set(range(1, pages + 1)) - seen)
        if missing:
            raise SystemExit(f"never on screen: pages {missing[:10]}{'…' if len(missing) > 10 else ''}")
        textures = grid["cached"], grid["bytes"]
        card = next(iter(first.values()))
        return sum(times), times, counts, textures, (card[2] - card[0], card[3] - card[1]), bar.columns


def mutool_all(pdf, folder):
    out = os.path.join(folder, "mutool")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    started = time.perf_counter()
    subprocess.run(["mutool", "draw", "-q", "-r", "24", "-o", os.path.join(out, "p%d.png"), pdf], check=True,
                   capture_output=True)
    return time.perf_counter() - started


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    pages = page_count(pdf)
    folder = tempfile.mkdtemp(prefix="vl-grid-bench-")
    try:
        answer = os.path.join(folder, "answer")
        os.environ["PATH"] = stand_in_picker(folder, answer) + os.pathsep + os.environ["PATH"]
        ours, theirs, runs = [], [], []
        for _ in range(RUNS):
            run = window_scroll(program, pdf, answer, pages)
            ours.append(run[0])
            runs.append(run)
            theirs.append(mutool_all(pdf, folder))
        a, b = statistics.median(ours), statistics.median(theirs)
        _, times, counts, (cached, cache_bytes), card, columns = runs[ours.index(sorted(ours)[len(ours) // 2])]
        print(f"{os.path.basename(pdf)}, {pages} pages expanded: window {a:.2f} s over {len(times)} stops "
              f"(median stop {statistics.median(times) * 1000:.0f} ms, longest {max(times) * 1000:.0f} ms), "
              f"mutool draw -r 24 of every page {b:.2f} s, ratio {a / b:.2f}")
        print(f"  {columns} columns of {card[0]:.0f} x {card[1]:.0f} pt cards; at most {counts['services']} render "
              f"services and {counts['bytes'] / 2**20:.1f} MiB of textures; at the end {cached} cached, "
              f"{cache_bytes / max(cached, 1) / 1024:.1f} KiB each")
        print_runs(ours, theirs, "mutool", seconds=True)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
