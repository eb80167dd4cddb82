#!/usr/bin/env python3
"""Resident memory of the window over a reading session: one document,
after paging through its first 20 pages with PageDown, with five documents
open (each paged through the same way) and after closing four of them
again; the last figure should come back to within 10 % of the first
document's after paging. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/tabs_memory.py build/release [A.pdf B.pdf C.pdf D.pdf E.pdf]

Without files it reads the heavier set of the corpus beside the clone
(pdfjs__freeculture, pdfjs__tracemonkey, opf__504076, pdfjs__calrgb and
pdfjs__freeculture again: large scanned and drawn pages, many fonts).
Prints each state's settled resident memory (VmRSS, half a second after
the last page is drawn) and the peak so far (VmHWM), in MiB.
"""

import os
import subprocess
import sys
import time

from start_to_page import Window, process_status, settle

PAGES = 20
CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "shared", "corpus")
HEAVY = ["pdfjs__freeculture.pdf", "pdfjs__tracemonkey.pdf", "opf__504076.pdf", "pdfjs__calrgb.pdf",
         "pdfjs__freeculture.pdf"]


def memory(pid):
    """Resident figures in MiB."""
    return {name: kib / 1024 for name, kib in process_status(pid).items() if name in ("VmRSS", "VmHWM")}


def report(pid, state):
    time.sleep(0.5)
    figures = memory(pid)
    print(f"{state}: {figures['VmRSS']:.0f} MiB, peak {figures['VmHWM']:.0f} MiB")
    return figures["VmRSS"]


def page_count(pdf):
    return int(subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True).stdout)


def page_through(window, pdf):
    """PageDown from page 1, as a reader turns pages, each until it is drawn."""
    for page in range(2, min(PAGES, page_count(pdf)) + 1):
        window.call("ui.key", {"key": "PageDown"})
        settle(window, page)


def main():
    build, files = sys.argv[1], sys.argv[2:] or [os.path.join(CORPUS, name) for name in HEAVY]
    if len(files) != 5:
        raise SystemExit("five PDF files, please")
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    with Window(program, [files[0]], 0.002) as window:
        pid = window.app.pid
        window.call("ui.set", {"key": "layout", "value": "single"})
        settle(window, 1)
        report(pid, "one document")
        page_through(window, files[0])
        one = report(pid, "one document after paging")
        for pdf in files[1:]:
            opened = window.call("ui.open", {"path": pdf})
            if opened.get("result", {}).get("password_prompt", True):
                raise SystemExit(f"{pdf}: {opened}")
            window.call("ui.set", {"key": "layout", "value": "single"})
            settle(window, 1)
            page_through(window, pdf)
        report(pid, "five documents")
        for _ in range(4):
            window.call("ui.command", {"id": "file.close"})
            time.sleep(0.2)
        settle(window)
        last = report(pid, "after closing four")
        print(f"after closing four: {(last / one - 1) * 100:+.0f} % of one document after paging")


if __name__ == "__main__":
    main()
