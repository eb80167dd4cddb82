#!/usr/bin/env python3
"""Time from the click on Mark all in "Find text and redact" until the marks
are on screen (the count shown, the pages drawn again), against
`vellarin-cli run` opening the file and running redact_mark of the same query
as one process, in the same run. The counts of both are checked against a
case-insensitive count of the query over `pdftotext` of the file, page by
page, and the pages where they differ are listed. Run it under a display:

  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \\
    env LIBGL_ALWAYS_SOFTWARE=1 apps/vellarin/bench/redact_mark_to_marks.py build/release FILE.pdf [QUERY]

QUERY is "the" unless given. Prints the median of several runs of each and
their ratio.
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_report import print_runs
from compare_to_results import cli_script, printed, wait_until
from start_to_page import Window, page_drawn

RUNS = 5
# Seconds between looks at the window while it searches.
POLL = 0.02
MARKED = re.compile(r"(\d+) match\(es\) marked for redaction\.")


def shown_count(window):
    """The count the dialog shows, none while it shows none."""
    found = window.call("ui.inspect", {"query": "marked for redaction"})["result"]["widgets"]
    for widget in found:
        match = MARKED.search(widget.get("label", ""))
        if match:
            return int(match.group(1))
    return None


def text_field(window):
    for _ in range(100):
        for widget in window.call("ui.inspect", {"role": "TextInput"})["result"]["widgets"]:
            if widget.get("label") == "Text to find":
                return widget
        time.sleep(0.05)
    raise SystemExit("no Text to find field")


def window_mark(window, query):
    window.call("ui.command", {"id": "redact.search"})
    wait_until(window, lambda s: s["dialog"] == "RedactSearch")
    window.call("ui.focus", {"id": text_field(window)["id"]})
    window.call("ui.key", {"key": "A", "modifiers": ["ctrl"]})
    window.call("ui.key", {"key": "Backspace"})
    window.call("ui.type", {"text": query})
    started = time.perf_counter()
    window.call("ui.click", {"label": "Mark all"})
    while True:
        count = shown_count(window)
        if count is not None:
            state = window.call("ui.state")["result"]
            if state["progress"] is None and page_drawn(state["active"]):
                break
        time.sleep(POLL)
    elapsed = time.perf_counter() - started
    window.call("ui.click", {"label": "Cancel"})
    # The marks undone, so the next run starts from none. The document
    # stays dirty after the undo, so only the dialog is waited for.
    window.call("ui.command", {"id": "edit.undo"})
    wait_until(window, lambda s: s["dialog"] is None)
    return elapsed, count


def cli_mark(cli, folder, query):
    started = time.perf_counter()
    out = cli_script(cli, folder, [{"tool": "doc_open", "args": {"path": "doc.pdf"}},
                                   {"tool": "redact_mark", "args": {"doc": 1, "find": query}}])
    return time.perf_counter() - started, printed(out)[-1]["marked"]


def cli_marks_by_page(cli, folder, query):
    out = cli_script(cli, folder, [{"tool": "doc_open", "args": {"path": "doc.pdf"}},
                                   {"tool": "redact_mark", "args": {"doc": 1, "find": query}},
                                   {"tool": "comment_list", "args": {"doc": 1}}])
    pages = {}
    for comment in printed(out)[-1]["comments"]:
        if comment.get("type", comment.get("subtype")) in ("Redact", "redact"):
            pages[comment["page"]] = pages.get(comment["page"], 0) + 1
    return pages


def pdftotext_by_page(pdf, query):
    text = subprocess.run(["pdftotext", pdf, "-"], check=True, capture_output=True, text=True).stdout
    # pages are ended by form feeds; the last one ends the file
    return {n + 1: page.lower().count(query.lower()) for n, page in enumerate(text.split("\f")[:-1])}


def main():
    build, pdf = sys.argv[1], os.path.abspath(sys.argv[2])
    query = sys.argv[3] if len(sys.argv) > 3 else "the"
    program = os.path.join(build, "apps", "vellarin", "vellarin")
    cli = os.path.join(build, "apps", "vellarin-cli", "vellarin-cli")
    folder = tempfile.mkdtemp(prefix="vl-redact-bench-")
    try:
        shutil.copyfile(pdf, os.path.join(folder, "doc.pdf"))
        with Window(program, ["--autosave", "off", os.path.join(folder, "doc.pdf")], 0.01) as window:
            wait_until(window, lambda s: page_drawn(s["active"]))
            ours, theirs = [], []
            for _ in range(RUNS):
                elapsed, shown = window_mark(window, query)
                ours.append(elapsed)
                elapsed, marked = cli_mark(cli, folder, query)
                theirs.append(elapsed)
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{os.path.basename(pdf)}, \"{query}\": window {shown} marks, vellarin-cli {marked}; "
              f"window until marks shown {a * 1000:.0f} ms, vellarin-cli redact_mark {b * 1000:.0f} ms, "
              f"ratio {a / b:.2f}")
        print_runs(ours, theirs)
        ours_by_page = cli_marks_by_page(cli, folder, query)
        peer = pdftotext_by_page(pdf, query)
        print(f"  pdftotext: {sum(peer.values())} case-insensitive \"{query}\"")
        differ = [(p, ours_by_page.get(p, 0), peer.get(p, 0)) for p in sorted(set(ours_by_page) | set(peer))
                  if ours_by_page.get(p, 0) != peer.get(p, 0)]
        for page, mine, theirs_on_page in differ:
            print(f"  page {page}: {mine} marks, pdftotext {theirs_on_page}")
        if not differ:
            print("  every page: as many marks as pdftotext finds")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
