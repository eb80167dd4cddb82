#!/usr/bin/env python3
"""Time a text watermark on every page of a file made with the desktop
program's Watermark dialog, from pressing OK until the marked document is
shown, against `vellarin-cli run` opening the file and running
doc_watermark with the same settings as one process, in the same run.
`qpdf --overlay` of a one-page watermark PDF (made by vellarin-cli) onto
every page is timed for reference. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/watermark_all_pages.py build/release FILE.pdf

Prints the median of several runs of each and the ratios.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from start_to_page import Window, page_drawn

RUNS = 5
TEXT = "DRAFT"
POLL = 0.002


def wait_for(window, check):
    while True:
        state = window.call("ui.state")["result"]
        if check(state):
            return state
        time.sleep(POLL)


def widget(window, role, label=None, width=None):
    """The last drawn widget of that role with that label, or unlabelled of
    about that width."""
    found = None
    for w in window.call("ui.inspect", {"role": role})["result"]["widgets"]:
        if label is not None and w.get("label") == label:
            found = w
        if width is not None and not w.get("label") and "rect" in w and abs(w["rect"][2] - w["rect"][0] - width) < 2:
            found = w
    if found is None:
        raise SystemExit(f"no {role} {label or width}")
    return found


def in_window(program, pdf):
    """One fresh window: the file opened, the dialog filled in, then the
    times from OK until the document is marked, and until its page is
    drawn again."""
    with Window(program, ["--autosave", "off", pdf], 0.01) as window:
        wait_for(window, lambda s: page_drawn(s["active"]))
        window.call("ui.command", {"id": "edit.watermark"})
        wait_for(window, lambda s: s["dialog"] == "Marks(Watermark)")
        window.call("ui.focus", {"id": widget(window, "TextInput", width=320)["id"]})
        window.call("ui.type", {"text": TEXT})
        started = time.perf_counter()
        window.call("ui.click", {"role": "Button", "label": "OK"})
        wait_for(window, lambda s: s["dialog"] is None and s["documents"][0]["dirty"])
        applied = time.perf_counter() - started
        wait_for(window, lambda s: page_drawn(s["active"]))
        return applied, time.perf_counter() - started


def cli(program, folder, steps):
    script = os.path.join(folder, "steps.json")
    with open(script, "w") as f:
        json.dump(steps, f)
    started = time.perf_counter()
    subprocess.run([program, "run", "--script", script, "--root", folder], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def qpdf_overlay(pdf, overlay, folder):
    out = os.path.join(folder, "overlaid.pdf")
    started = time.perf_counter()
    subprocess.run(["qpdf", pdf, "--overlay", overlay, "--repeat=1", "--", out], check=True)
    return time.perf_counter() - started


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    program_cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-bench-")
    try:
        # vellarin-cli reads and writes only under its root.
        pdf = shutil.copy(pdf, folder)
        marked = [{"tool": "doc_open", "args": {"path": pdf}},
                  {"tool": "doc_watermark", "args": {"doc": 1, "text": TEXT}}]
        overlay = os.path.join(folder, "wm.pdf")
        cli(program_cli, folder, [{"tool": "doc_create", "args": {"from": "blank"}},
                                  {"tool": "doc_watermark", "args": {"doc": 1, "text": TEXT}},
                                  {"tool": "doc_save", "args": {"doc": 1, "path": overlay}}])
        ours, drawn, theirs, reference = [], [], [], []
        for _ in range(RUNS):
            applied, shown = in_window(program, pdf)
            ours.append(applied)
            drawn.append(shown)
            theirs.append(cli(program_cli, folder, marked))
            reference.append(qpdf_overlay(pdf, overlay, folder))
        a, d, b, c = (statistics.median(x) for x in (ours, drawn, theirs, reference))
        print(f"{os.path.basename(pdf)}: window OK to marked {a * 1000:.0f} ms "
              f"(page drawn again {d * 1000:.0f} ms), vellarin-cli doc_watermark {b * 1000:.0f} ms, "
              f"ratio {a / b:.2f}; qpdf --overlay {c * 1000:.0f} ms, ratio {a / c:.2f}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
