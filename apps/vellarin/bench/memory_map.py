#!/usr/bin/env python3
"""Where the window's resident memory goes: /proc/<pid>/smaps grouped by
mapping, for an empty window, with one document open and after paging
through 50 of its pages. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/memory_map.py build/release FILE.pdf [OPTION...]

Options after the file go to the program (e.g. --page-cache 16).

Prints each group's resident MiB (private and shared apart) per state,
the resident memory half a second after it (VmRSS) and the process's peak
until then (VmHWM: the peak, which the settled figure may be far below),
the median of RUNS runs.
"""

import os
import re
import statistics
import subprocess
import sys
import time

from start_to_page import Window, process_status, settle

RUNS = 3
PAGES = 50
STACK = 8 * 1024 * 1024


def library_group(path):
    name = os.path.basename(path)
    if re.match(r"libLLVM", name):
        return "LLVM"
    if re.search(r"(dri|gallium|libGL|libEGL|libglapi|libGLX|libGLdispatch|libdrm)", name):
        return "Mesa and GL"
    if re.match(r"lib(X|xcb)", name):
        return "X client libraries"
    if re.match(r"libicu", name):
        return "ICU"
    if re.search(r"\.(ttf|otf|ttc|pfb)$", name) or "fontconfig" in path:
        return "font files"
    if name.endswith(".pdf"):
        return "the document"
    if name == "vellarin":
        return "our program"
    if ".so" in name:
        return "other shared libraries"
    return "other files"


def smaps(pid):
    """(start, end, perms, path, fields) of each mapping."""
    maps = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = re.match(r"([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$", line)
            if head:
                maps.append([int(head[1], 16), int(head[2], 16), head[3], head[4].strip(), {}])
            else:
                key, _, value = line.partition(":")
                if value.strip().endswith("kB"):
                    maps[-1][4][key] = int(value.split()[0])
    return maps


def grouped(pid):
    groups = {}
    maps = smaps(pid)
    for i, (start, end, perms, path, fields) in enumerate(maps):
        size = end - start
        if path == "[heap]":
            group = "main heap (brk)"
        elif path == "[stack]":
            group = "thread stacks"
        elif path.startswith("["):
            group = "other kernel mappings"
        elif path.startswith("/dev/") or path.startswith("/memfd:") or path.startswith("/SYSV"):
            group = "shared memory (X, memfd)"
        elif path:
            group = library_group(path)
        else:
            guard_before = i > 0 and maps[i - 1][1] == start and maps[i - 1][2].startswith("---")
            guard_after = i + 1 < len(maps) and maps[i + 1][0] == end and maps[i + 1][2].startswith("---")
            if guard_before and size in (STACK, STACK - 4096, STACK + 4096) or size == STACK and guard_before:
                group = "thread stacks"
            elif guard_after or (guard_before and size < STACK) or perms.startswith("---"):
                # glibc's per-thread arenas reserve 64 MiB and commit from its start
                group = "thread arenas (malloc)"
            else:
                group = "anonymous mmaps (large blocks: pixels, textures)"
        private = fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0)
        shared = fields.get("Shared_Clean", 0) + fields.get("Shared_Dirty", 0)
        entry = groups.setdefault(group, [0, 0])
        entry[0] += private
        entry[1] += shared
    return groups


def snapshot(window):
    time.sleep(0.5)
    pid = window.app.pid
    return grouped(pid), process_status(pid)


def one_run(program, pdf, options):
    shots = {}
    with Window(program, options, 0.002) as window:
        window.call("ui.screenshot", {"region": [0, 0, 8, 8]})
        shots["empty window"] = snapshot(window)
    with Window(program, options + [pdf], 0.002) as window:
        window.call("ui.set", {"key": "layout", "value": "single"})
        settle(window, 1)
        shots["one document"] = snapshot(window)
        pages = int(subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True).stdout)
        for page in range(2, min(PAGES + 1, pages) + 1):
            window.call("ui.key", {"key": "PageDown"})
            settle(window, page)
        shots[f"after paging {PAGES} pages"] = snapshot(window)
    return shots


def main():
    build, pdf, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    runs = [one_run(program, pdf, options) for _ in range(RUNS)]
    states = list(runs[0].keys())
    names = sorted({g for run in runs for state in states for g in run[state][0]},
                   key=lambda g: -runs[0][states[-1]][0].get(g, [0, 0])[0])
    print(f"{'MiB, median of ' + str(RUNS) + ' (private / shared)':52}" + "".join(f"{s:>24}" for s in states))
    for name in names:
        cells = []
        for state in states:
            private = statistics.median(run[state][0].get(name, [0, 0])[0] for run in runs) / 1024
            shared = statistics.median(run[state][0].get(name, [0, 0])[1] for run in runs) / 1024
            cells.append(f"{private:9.1f} / {shared:6.1f}")
        print(f"{name:52}" + "".join(f"{c:>24}" for c in cells))
    labels = {"VmRSS": "resident, settled (VmRSS)", "VmHWM": "peak so far (VmHWM)", "Threads": "threads"}
    for key, label in labels.items():
        unit = 1 if key == "Threads" else 1024
        print(f"{label:52}" + "".join(f"{statistics.median(run[s][1][key] for run in runs) / unit:>24.1f}"
                                       for s in states))


if __name__ == "__main__":
    main()
