#!/usr/bin/env python3
"""Time the accessibility check in a running desktop program, from the click
on "Start Checking" until its notice, against `vellarin-cli run` opening the
file and running accessibility_check with every rule as one process, in the
same run. The check runs within the frame that takes the click, so the
window's time over that of a two-page file is also printed: how long the
frame is held. The click comes once the dialog has settled. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/check_to_results.py build/release FILE.pdf SMALL.pdf

Prints the median of several runs of each and their ratio.
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

from compare_to_results import cli_script
from start_to_page import Window

RUNS = 5
POLL = 0.005
SETTLE = 0.3


def window_check(window):
    window.call("ui.command", {"id": "a11y.check"})
    while window.call("ui.state")["result"]["dialog"] != "AccessibilityOptions":
        time.sleep(POLL)
    # The dialog is placed over its first frames; a user's click comes
    # after it settled, so those frames are not the check's.
    time.sleep(SETTLE)
    started = time.perf_counter()
    window.call("ui.click", {"label": "Start Checking", "role": "Button"})
    while not (window.call("ui.state")["result"]["notice"] or "").startswith("The checker found"):
        time.sleep(POLL)
    return time.perf_counter() - started


def window_median(program, pdf):
    with Window(program, ["--autosave", "off", pdf], 0.01) as window:
        while not window.call("ui.state")["result"]["documents"]:
            time.sleep(POLL)
        return statistics.median(window_check(window) for _ in range(RUNS))


def cli_check(cli, folder):
    started = time.perf_counter()
    cli_script(cli, folder, [{"tool": "doc_open", "args": {"path": "doc.pdf"}},
                             {"tool": "accessibility_check", "args": {"doc": 1, "all": True}}])
    return time.perf_counter() - started


def main():
    build, pdf, small = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-check-bench-")
    try:
        shutil.copy(pdf, os.path.join(folder, "doc.pdf"))
        book = window_median(program, pdf)
        base = window_median(program, small)
        theirs = statistics.median(cli_check(cli, folder) for _ in range(RUNS))
        print(f"{os.path.basename(pdf)}: window from the click until the notice {book * 1000:.0f} ms "
              f"({os.path.basename(small)}: {base * 1000:.0f} ms, so the frame is held about "
              f"{max(book - base, 0) * 1000:.0f} ms); vellarin-cli accessibility_check {theirs * 1000:.0f} ms, "
              f"ratio {book / theirs:.2f}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
