#!/usr/bin/env python3
"""Time from committing a value typed over the old one in a text field of a
running desktop program (pressing Enter) until the page shows the value
drawn, against `vellarin-cli run` opening the same file, filling the same
value in with form_fill and saving it, as one process, in the same run. Run
it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/fill_to_page.py build/release [FILE.pdf FIELD X0 Y0 X1 Y1]

The field's rectangle is in points from the first page's top-left corner;
without arguments the first field of the tax form in the build's corpus
(VL_CORPUS_DIR) is filled. The window is done once a picture of the field,
taken on a second connection while the first still waits for the key's
frames, is the one it settles on, neither the one taken before the click nor the
open editor's, the pointer off the field each time (the picture must stay
so once all is drawn). At the end the window saves its last value, and both
files must hold the same values.

Prints the median of several fills of each and their ratio.
"""

import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from start_to_page import Window, call, page_drawn

RUNS = 9
DEFAULT = ("pdfjs__prefilled_f1040.pdf", "topmostSubform[0].Page1[0].p1-t1[0]", 290.5, 60, 338.4, 72)


def wait_until(window, holds):
    while True:
        state = window.call("ui.state")["result"]
        if holds(state):
            return state
        time.sleep(0.002)


def field_on_screen(window, rect, page_width):
    """The field's rectangle in window points, page 1 fitted whole."""
    window.call("ui.command", {"id": "view.fit_one_page"})
    state = wait_until(window, lambda s: page_drawn(s["active"]) and s["active"]["pages_on_screen"])
    left, top, right, _ = state["active"]["pages_on_screen"][0]["rect"]
    scale = (right - left) / page_width
    x0, y0, x1, y1 = rect
    return [left + x0 * scale, top + y0 * scale, left + x1 * scale, top + y1 * scale]


def picture(window, region):
    return window.call("ui.screenshot", {"region": region})["result"]["png_base64"]


class Watcher:
    """A second automation connection to the window, whose screenshots are
    taken while the first one still waits for the frames of a key press."""

    def __init__(self, window):
        with open(os.path.join(window.home, "c.json")) as f:
            details = json.load(f)
        self.sock = socket.create_connection(("127.0.0.1", details["port"]))
        self.reader = self.sock.makefile("r")
        self.call("auth", {"token": details["token"]})

    def call(self, method, params=None):
        return call(self.sock, self.reader, method, params)

    def close(self):
        self.sock.close()


def window_fill(window, watcher, region, value):
    """From the commit (Enter) until the page shows the value drawn."""
    middle = {"x": (region[0] + region[2]) / 2, "y": (region[1] + region[3]) / 2}
    # The pointer stays off the field when pictures are taken, so no hover
    # outline tells them apart.
    away = {"x": region[0] - 40, "y": region[1] - 40}
    around = [region[0] - 3, region[1] - 3, region[2] + 3, region[3] + 3]
    window.call("ui.move", away)
    before = picture(window, around)
    window.call("ui.click", middle)
    # The editor opens on the field's value: the new one replaces it.
    window.call("ui.key", {"key": "A", "modifiers": ["ctrl"]})
    window.call("ui.type", {"text": value})
    window.call("ui.move", away)
    # The open editor shows until the frame that takes the key.
    typed = picture(window, around)
    started = time.perf_counter()
    window.sock.sendall((json.dumps({"id": "commit", "method": "ui.key", "params": {"key": "Enter"}}) + "\n").encode())
    # Pictures until three in a row are the same new one: on the way the
    # old image may show resampled; the time is that of the first picture
    # of the new image.
    seen = []
    while len(seen) < 3 or seen[-1][1] in (before, typed) or len({shot for _, shot in seen[-3:]}) > 1:
        shot = picture(watcher, around)
        seen.append((time.perf_counter(), shot))
    window.reader.readline()
    shown = seen[-1][1]
    wait_until(window, lambda s: page_drawn(s["active"]))
    if picture(window, around) != shown:
        raise SystemExit("the field changed again after it was seen drawn")
    return next(at for at, shot in seen if shot == shown) - started


def cli_fill(cli, folder, source, field, value):
    script = os.path.join(folder, "steps.json")
    with open(script, "w") as f:
        json.dump([{"tool": "doc_open", "args": {"path": source}},
                   {"tool": "form_fill", "args": {"doc": 1, "values": {field: value}}},
                   {"tool": "doc_save", "args": {"doc": 1, "path": os.path.join(folder, "cli.pdf")}}], f)
    started = time.perf_counter()
    subprocess.run([cli, "run", "--script", script], check=True, capture_output=True)
    return time.perf_counter() - started


def first_page_width(pdf):
    """Page 1's width in points, as pdfinfo reads it."""
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "1", pdf], check=True, capture_output=True, text=True).stdout
    size = next(line for line in out.splitlines() if line.startswith("Page    1 size:"))
    return float(size.split(":")[1].split("x")[0])


def values(pdf):
    out = subprocess.run(["qpdf", "--json", "--json-key=acroform", pdf], check=True, capture_output=True).stdout
    return {f["fullname"]: f["value"] for f in json.loads(out)["acroform"]["fields"]}


def corpus_dir(build):
    """The corpus folder the build was configured with."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("VL_CORPUS_DIR:"):
                return line.split("=", 1)[1].strip()
    raise SystemExit(f"{build} was configured without VL_CORPUS_DIR: name the file to fill")


def main():
    build = sys.argv[1]
    if len(sys.argv) > 2:
        pdf, field, rect = sys.argv[2], sys.argv[3], [float(v) for v in sys.argv[4:8]]
    else:
        pdf, field, rect = os.path.join(corpus_dir(build), DEFAULT[0]), DEFAULT[1], list(DEFAULT[2:])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-fill-bench-")
    try:
        source, filled = os.path.join(folder, "source.pdf"), os.path.join(folder, "window.pdf")
        shutil.copyfile(pdf, source)
        shutil.copyfile(pdf, filled)
        page_width = first_page_width(source)
        ours, theirs = [], []
        with Window(program, ["--autosave", "off", filled], 0.01) as window:
            wait_until(window, lambda s: page_drawn(s["active"]))
            region = field_on_screen(window, rect, page_width)
            watcher = Watcher(window)
            for run in range(RUNS):
                value = f"Filled {run}"
                ours.append(window_fill(window, watcher, region, value))
                theirs.append(cli_fill(cli, folder, source, field, value))
            watcher.close()
            window.call("ui.command", {"id": "file.save"})
            wait_until(window, lambda s: s["documents"][0]["dirty"] is False)
        if values(filled) != values(os.path.join(folder, "cli.pdf")):
            raise SystemExit("the window's file and vellarin-cli's hold different values")
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{os.path.basename(pdf)}: window commit until drawn {a * 1000:.0f} ms, "
              f"vellarin-cli form_fill and save {b * 1000:.0f} ms, ratio {a / b:.2f}")
        print_runs(ours, theirs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
