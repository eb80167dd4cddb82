#!/usr/bin/env bash
# Text recognition as a user would run it, whole processes timed in the
# same run: `vellarin-cli run` opening a scan, running ocr_recognize and
# saving the searchable copy, against `ocrmypdf -j N` (N the cores this
# script may use) over the same scan. The scan is the file's first ten
# pages drawn in grey at 200 dpi by pdftoppm and made one image a page by
# vellarin-cli. The runs alternate; prints the medians of wall time, CPU
# time (user + system) and peak memory, the ratios and the load average,
# then the words pdftotext finds in each copy. ocrmypdf runs a Tesseract
# process a page, several at once: its peak is that of the largest process
# (wait4) and the largest sum over its processes, sampled every 50 ms.
#   taskset -c 0-3 bash scripts/bench_ocr.sh [FILE.pdf] [runs]
# (default: ../shared/corpus/pdfjs__tracemonkey.pdf, 5 runs).
# VL_CLI=path runs another build of vellarin-cli; VL_CLI_BEFORE=path also
# times that build in the same runs and checks that its copy's text is the
# same as ours.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${VL_CLI:-$root/build/release/apps/vellarin-cli/vellarin-cli}"
before="${VL_CLI_BEFORE:-}"
pdf="$(realpath "${1:-$root/../shared/corpus/pdfjs__tracemonkey.pdf}")"
runs=${2:-5}
[ -x "$cli" ] || { echo "build vellarin-cli first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

pdftoppm -gray -r 200 -png -f 1 -l 10 "$pdf" "$work/page"
(cd "$work" && ls page-*.png) | python3 -c '
import json, sys
pages = sys.stdin.read().split()
steps = [{"tool": "doc_create", "args": {"from": "images", "paths": pages}},
         {"tool": "doc_save", "args": {"doc": 1, "path": "scan.pdf"}}]
json.dump(steps, open(sys.argv[1], "w"))' "$work/make.json"
"$cli" run --script "$work/make.json" --root "$work" >/dev/null
rm "$work"/page-*.png
for who in ours before; do
  cat >"$work/$who.json" <<EOF
[{"tool": "doc_open", "args": {"path": "scan.pdf"}}, {"tool": "ocr_recognize", "args": {"doc": 1}},
 {"tool": "doc_save", "args": {"doc": 1, "path": "$who.pdf", "overwrite": true}}]
EOF
done
cores=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')

python3 - "$work" "$runs" "$cli" "$before" "$cores" <<'EOF'
import os, statistics, subprocess, sys, threading, time

work, runs, cli, before, cores = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]


def tree_rss(pid):
    """KiB resident in pid and its descendants now."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo.extend(children.get(p, []))
        try:
            with open(f"/proc/{p}/status") as f:
                total += next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        except (OSError, StopIteration):
            pass
    return total


def run(argv, sample):
    """Wall and CPU seconds, the largest process's and the sampled tree's peak MiB."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(work)
        quiet = os.open(os.devnull, os.O_WRONLY)
        os.dup2(quiet, 1)
        os.dup2(quiet, 2)
        os.execvp(argv[0], argv)
    done = threading.Event()
    peak = [0]

    def watch():
        while not done.is_set():
            peak[0] = max(peak[0], tree_rss(pid))
            time.sleep(0.05)

    watcher = threading.Thread(target=watch) if sample else None
    if watcher:
        watcher.start()
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    done.set()
    if watcher:
        watcher.join()
    if status != 0:
        sys.exit(f"{argv[0]} failed")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, peak[0] / 1024


commands = {"vellarin-cli": ([cli, "run", "--script", "ours.json", "--root", work], False)}
if before:
    commands["before"] = ([before, "run", "--script", "before.json", "--root", work], False)
commands["ocrmypdf"] = (["ocrmypdf", "-q", "-j", cores, "-l", "eng", "scan.pdf", "peer.pdf"], True)
results = {name: [] for name in commands}
load = [open("/proc/loadavg").read().split()[:3]]
for _ in range(runs):
    for name, (argv, sample) in commands.items():
        results[name].append(run(argv, sample))
load.append(open("/proc/loadavg").read().split()[:3])

median = {name: [statistics.median(r[i] for r in rows) for i in range(4)] for name, rows in results.items()}
print(f"10 pages at 200 dpi in grey, medians of {runs} alternating runs, {cores} cores, "
      f"load average {' '.join(load[0])} -> {' '.join(load[1])}")
for name, (wall, cpu, rss, tree) in median.items():
    extra = f", all its processes {tree:.0f} MiB" if tree else ""
    print(f"  {name:12s} wall {wall:6.2f} s  cpu {cpu:6.2f} s  peak {rss:6.1f} MiB{extra}")
ours, peer = median["vellarin-cli"], median["ocrmypdf"]
print(f"  ratio to ocrmypdf: wall {ours[0] / peer[0]:.2f}, cpu {ours[1] / peer[1]:.2f}, "
      f"peak {ours[2] / peer[2]:.2f} (to all its processes {ours[2] / peer[3]:.2f})")

text = {}
for name, copy in (("vellarin-cli", "ours.pdf"), ("before", "before.pdf"), ("ocrmypdf", "peer.pdf")):
    if name in commands:
        text[name] = subprocess.run(["pdftotext", os.path.join(work, copy), "-"], capture_output=True,
                                    text=True, check=True).stdout
print("  words (pdftotext): " + ", ".join(f"{name} {len(t.split())}" for name, t in text.items()))
if before and text["before"] != text["vellarin-cli"]:
    sys.exit("the copies of vellarin-cli and the build before differ in their text")
EOF
