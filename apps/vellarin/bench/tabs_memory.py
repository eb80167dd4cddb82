#!/usr/bin/env python3
"""Resident memory of the window with one document, after paging through
its first 20 pages, with five documents open (each paged through) and after closing four
of them again; the last figure should come back to within 10 % of the
first document's after paging. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/tabs_memory.py build/release A.pdf B.pdf C.pdf D.pdf E.pdf

Prints each figure in MiB (VmRSS) and the peak (VmHWM).
"""

import os
import subprocess
import sys
import time

from start_to_page import Window, process_status, settle

PAGES = 20


def memory(pid):
    """Resident figures in MiB."""
    return {name: kib / 1024 for name, kib in process_status(pid).items() if name in ("VmRSS", "VmHWM")}


def page_count(pdf):
    return int(subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True).stdout)


def page_through(window, pdf):
    for page in range(2, min(PAGES, page_count(pdf)) + 1):
        window.call("ui.set", {"key": "page", "value": str(page)})
        settle(window, page)


def main():
    build, files = sys.argv[1], sys.argv[2:]
    if len(files) != 5:
        raise SystemExit("five PDF files, please")
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    with Window(program, [files[0]], 0.002) as window:
        pid = window.app.pid
        settle(window, 1)
        time.sleep(0.5)
        print(f"one document: {memory(pid)['VmRSS']:.0f} MiB")
        page_through(window, files[0])
        time.sleep(0.5)
        one = memory(pid)["VmRSS"]
        print(f"one document after paging: {one:.0f} MiB")
        for pdf in files[1:]:
            opened = window.call("ui.open", {"path": pdf})
            if opened.get("result", {}).get("password_prompt", True):
                raise SystemExit(f"{pdf}: {opened}")
            settle(window, 1)
            page_through(window, pdf)
        time.sleep(0.5)
        print(f"five documents: {memory(pid)['VmRSS']:.0f} MiB")
        for _ in range(4):
            window.call("ui.command", {"id": "file.close"})
            time.sleep(0.2)
        settle(window)
        time.sleep(1.0)
        figures = memory(pid)
        print(f"after closing four: {figures['VmRSS']:.0f} MiB ({(figures['VmRSS'] / one - 1) * 100:+.0f} % of one "
              f"document), peak {figures['VmHWM']:.0f} MiB")


if __name__ == "__main__":
    main()
