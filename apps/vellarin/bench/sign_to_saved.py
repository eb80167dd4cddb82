#!/usr/bin/env python3
"""Time signing in a running desktop program, from the click on Sign in the
Sign dialog until the signed copy is written and the window reports it
("Signed and saved to ..."), against `vellarin-cli run` opening the file and
running sign_document with the same digital ID and the same visible
signature as one process, in the same run. The ID is made once in the
window's Configure a Digital ID page; the save picker is a stand-in zenity
that answers the copy's path at once. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/sign_to_saved.py build/release FILE.pdf

Prints the median of several runs of each and their ratio, and checks both
signed copies with pdfsig.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from compare_to_results import cli_script, wait_until
from export_to_files import stand_in_picker
from start_to_page import Window

RUNS = 5
# Seconds between looks at the window: often enough to time it, rarely
# enough that answering them does not slow it.
POLL = 0.005
NAME = "Bench Signer"
PASSWORD = "bench-pw-1"
# The signature's place on page 1, in points from the page's top-left.
LEFT, TOP, RIGHT, BOTTOM = 100, 100, 300, 160


def widget(window, label, role="Button"):
    """The enabled widget of that label once it shows."""
    for _ in range(200):
        for found in window.call("ui.inspect", {"query": label})["result"]["widgets"]:
            if found.get("label") == label and found.get("role") == role and found.get("enabled", True):
                return found
        time.sleep(0.05)
    raise SystemExit(f"never shown: {label}")


def click(window, label):
    widget(window, label)
    window.call("ui.click", {"label": label, "role": "Button"})


def type_into(window, field, text):
    window.call("ui.focus", {"label": field})
    window.call("ui.key", {"key": "A", "modifiers": ["ctrl"]})
    window.call("ui.type", {"text": text})


def shown(window, text):
    for _ in range(200):
        if window.call("ui.inspect", {"query": text})["result"]["widgets"]:
            return
        time.sleep(0.05)
    raise SystemExit(f"never shown: {text}")


def place_signature(window, size):
    """The signature tool's rectangle dragged on page 1: the Sign dialog opens."""
    window.call("ui.command", {"id": "view.fit_one_page"})
    page = wait_until(window, lambda s: s["active"] and s["active"]["pages_on_screen"])["active"]
    x0, y0, x1, _ = page["pages_on_screen"][0]["rect"]
    scale = (x1 - x0) / size[0]
    window.call("ui.command", {"id": "sign.digital"})
    wait_until(window, lambda s: s["quick_tool"] == "sign")
    window.call("ui.drag", {"from": [x0 + LEFT * scale, y0 + TOP * scale],
                            "to": [x0 + RIGHT * scale, y0 + BOTTOM * scale]})
    wait_until(window, lambda s: s["dialog"] == "Sign")


def window_sign(window, size, answer, out):
    """One signing from the placed rectangle; the seconds from Sign until the report."""
    place_signature(window, size)
    click(window, "Continue")
    shown(window, f"Sign as \"{NAME}\"")
    type_into(window, "Digital ID password", PASSWORD)
    with open(answer, "w") as f:
        f.write(out + "\n")
    widget(window, "Sign")
    started = time.perf_counter()
    window.call("ui.click", {"label": "Sign", "role": "Button"})
    while time.perf_counter() - started < 120:
        notice = window.call("ui.state")["result"]["notice"] or ""
        if notice == f"Signed and saved to {out}" and os.path.exists(out):
            return time.perf_counter() - started
        time.sleep(POLL)
    raise SystemExit(f"the window did not sign: {notice}")


def cli_sign(cli, folder, size, id_file):
    height = size[1]
    steps = [{"tool": "doc_open", "args": {"path": "doc.pdf"}},
             {"tool": "sign_document", "args": {"doc": 1, "id": os.path.basename(id_file), "password": PASSWORD, "page": 1,
                                                "rect": [LEFT, height - BOTTOM, RIGHT, height - TOP],
                                                "out": "cli_signed.pdf"}}]
    started = time.perf_counter()
    cli_script(cli, folder, steps)
    return time.perf_counter() - started


def page_size(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    line = next(l for l in info.splitlines() if l.startswith("Page size:"))
    width, _, height = line.split(":", 1)[1].split()[:3]
    return float(width), float(height)


def valid(pdf):
    out = subprocess.run(["pdfsig", pdf], capture_output=True, text=True).stdout
    return "Signature is Valid." in out and NAME in out


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    size = page_size(pdf)
    folder = tempfile.mkdtemp(prefix="vl-sign-bench-")
    try:
        original = os.path.join(folder, "doc.pdf")
        shutil.copyfile(pdf, original)
        answer = os.path.join(folder, "answer")
        os.environ["PATH"] = stand_in_picker(folder, answer) + os.pathsep + os.environ["PATH"]
        ours, theirs = [], []
        with Window(program, ["--autosave", "off", original], 0.01) as window:
            wait_until(window, lambda s: s["documents"])
            # The ID, made once in the dialog; the next signings choose it.
            place_signature(window, size)
            shown(window, "Configure a Digital ID for Signing")
            type_into(window, "Name", NAME)
            type_into(window, "Password", PASSWORD)
            type_into(window, "Confirm Password", PASSWORD)
            click(window, "Save")
            shown(window, "Sign with a Digital ID")
            click(window, "Cancel")
            wait_until(window, lambda s: s["dialog"] is None)
            # Beside the file, as the command line reads only under its root.
            id_file = os.path.join(folder, "id.p12")
            shutil.copyfile(os.path.join(window.home, ".local", "state", "Vellarin", f"{NAME}.p12"), id_file)
            for run in range(RUNS):
                out = os.path.join(folder, f"window_signed_{run}.pdf")
                ours.append(window_sign(window, size, answer, out))
                theirs.append(cli_sign(cli, folder, size, id_file))
                # The tab shows the signed copy now: the next run signs the
                # original again, in a tab of its own.
                window.call("ui.command", {"id": "file.close"})
                wait_until(window, lambda s: not s["documents"])
                window.call("ui.open", {"path": original})
                wait_until(window, lambda s: s["documents"] and s["active"])
            for signed in (out, os.path.join(folder, "cli_signed.pdf")):
                if not valid(signed):
                    raise SystemExit(f"pdfsig does not find a valid signature by {NAME} in {signed}")
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{os.path.basename(pdf)}: window from Sign until \"Signed and saved\" {a * 1000:.0f} ms, "
              f"vellarin-cli sign_document {b * 1000:.0f} ms, ratio {a / b:.2f}")
        print_runs(ours, theirs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
