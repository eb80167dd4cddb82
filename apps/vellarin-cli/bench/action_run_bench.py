#!/usr/bin/env python3
"""Times "Rotate Scans Clockwise" over the largest corpus files that open
without a password, as whole processes, against `qpdf --rotate=+90 in out`
per file, in the same run.

  action_run_bench.py BUILD_DIR [CORPUS_DIR] [COUNT]

Prints the total of one `vellarin-cli run action_run` over all files against
the sum of the qpdf runs, the median per-file ratio (one vellarin-cli process
per file against one qpdf process per file) and the peak RSS of each side.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def run(argv, seconds=60):
    """Wall seconds, peak RSS (KiB) and standard output of one process; fails on a non-zero
    exit or after the time limit. Standard error goes to a file, so a chatty
    program never blocks on a full pipe."""
    with tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as out:
        start = time.monotonic()
        child = subprocess.Popen(argv, stdout=out, stderr=err)
        deadline = start + seconds
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                child.kill()
                os.wait4(child.pid, 0)
                raise RuntimeError(f"{argv[0]} took over {seconds} s")
            time.sleep(0.002)
        elapsed = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        # qpdf exits 3 for warnings on damaged files that it still wrote.
        if child.returncode not in (0, 3):
            err.seek(0)
            raise RuntimeError(f"{argv[0]} failed ({child.returncode}): {err.read(300).decode(errors='replace')}")
        out.seek(0)
        return elapsed, usage.ru_maxrss, out.read()


def largest_openable(corpus, count):
    rows = (corpus / "MANIFEST.tsv").read_text(encoding="utf-8").splitlines()[1:]
    files = []
    for row in rows:
        cols = row.split("\t")
        kinds = cols[5].split(",")
        if "needs-password" in kinds or "password-unknown" in kinds:
            continue
        files.append((int(cols[4]), corpus / cols[0]))
    files.sort(key=lambda f: -f[0])
    return [path for _, path in files[:count]]


def main():
    build = Path(sys.argv[1])
    corpus = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(__file__).resolve().parents[4] / "shared" / "corpus"
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    cli = str(build / "apps" / "vellarin-cli" / "vellarin-cli")
    files = largest_openable(corpus, count)
    with tempfile.TemporaryDirectory() as out:
        out = Path(out)

        def ours(paths, folder):
            return run([cli, "run", "action_run", "action=Rotate Scans Clockwise",
                        "paths=" + json.dumps([str(p) for p in paths]), "folder=" + str(out / folder)])

        # Only files both sides rotate count: a file either refuses is left out.
        kept = []
        for path in files:
            try:
                run(["qpdf", "--rotate=+90", str(path), str(out / "probe.pdf")], 10)
                kept.append(path)
            except RuntimeError as e:
                print(f"left out {path.name}: {e}", file=sys.stderr)
        ours_total, ours_peak, report = ours(kept, "all")
        refused = [f for f in json.loads(report)["files"] if "error" in f]
        for f in refused:
            print(f"vellarin-cli refused {f['path']}: {f['error']}", file=sys.stderr)
        qpdf_total, qpdf_peak, ratios = 0.0, 0, []
        for i, path in enumerate(kept):
            q_time, q_peak, _ = run(["qpdf", "--rotate=+90", str(path), str(out / f"q{i}.pdf")])
            o_time, _, _ = ours([path], f"one{i}")
            qpdf_total += q_time
            qpdf_peak = max(qpdf_peak, q_peak)
            ratios.append(o_time / q_time)
    print(f"files: {len(kept)} of the {len(files)} largest that open without a password "
          f"({len(refused)} of them refused by vellarin-cli)")
    print(f"total: vellarin-cli {ours_total:.3f} s (one process) vs qpdf {qpdf_total:.3f} s "
          f"(one process per file): ratio {ours_total / qpdf_total:.2f}")
    print(f"median per-file ratio (one process each side): {statistics.median(ratios):.2f}")
    print(f"peak RSS: vellarin-cli {ours_peak / 1024:.1f} MiB, qpdf {qpdf_peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
