#!/usr/bin/env python3
"""Word F1 of `vellarin-cli text --page N` against `pdftotext -raw` over a corpus.

Both texts are split at white space after NFKC folding (ligatures unfold),
and compared as multisets of words. Pages that pdftotext reads no words
from are left out. Prints one line per page measured (with --verbose), then
the mean of their F1 and the F1 of all words pooled, and the same without
the files the manifest marks as holding XFA forms (which pdftotext reads as
their placeholder page). --pages K measures every page up to K of each file
(as pdfinfo counts them) instead of page N alone.

Usage: tools/textcheck.py CLI [--corpus DIR] [--page N | --pages K] [--verbose] [--worst K]
"""

import argparse
import collections
import concurrent.futures
import os
import resource
import subprocess
import sys
import unicodedata


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))


def run(cmd):
    try:
        done = subprocess.run(cmd, capture_output=True, timeout=60, preexec_fn=limit_memory)
    except subprocess.TimeoutExpired:
        return ""
    return done.stdout.decode("utf-8", "replace")


def words(text):
    return collections.Counter(unicodedata.normalize("NFKC", text).split())


def manifest_rows(corpus):
    manifest = os.path.join(corpus, "MANIFEST.tsv")
    if not os.path.exists(manifest):
        return []
    with open(manifest, encoding="utf-8") as f:
        return [row.split("\t") for row in f.read().splitlines()[1:]]


def passwords(rows):
    found = {}
    for cells in rows:
        for fact in " ".join(cells[6:7]).split(" | "):
            if fact.startswith("user-password="):
                value = fact[len("user-password="):]
                found[cells[0]] = "" if value == "(empty)" else value
    return found


def xfa_files(rows):
    return {cells[0] for cells in rows if len(cells) > 5 and "xfa" in cells[5].split(",")}


def page_count(path, password):
    cmd = ["pdfinfo"] + (["-upw", password] if password else []) + [path]
    for line in run(cmd).splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def measure(cli, path, page, password):
    theirs = ["pdftotext", "-raw", "-enc", "UTF-8", "-f", str(page), "-l", str(page)]
    ours = [cli, "text", "--page", str(page)]
    if password:
        theirs += ["-upw", password]
        ours += ["--password", password]
    reference = words(run(theirs + [path, "-"]))
    if not reference:
        return None
    got = words(run(ours + [path]))
    common = sum((reference & got).values())
    return common, sum(got.values()), sum(reference.values())


def f1(common, got, reference):
    return 2 * common / (got + reference) if got + reference else 1.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--corpus", default="/work/shared/corpus")
    parser.add_argument("--page", type=int, default=1)
    parser.add_argument("--pages", type=int, default=0)
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--worst", type=int, default=0)
    args = parser.parse_args()
    rows = manifest_rows(args.corpus)
    known = passwords(rows)
    xfa = xfa_files(rows)
    files = sorted(f for f in os.listdir(args.corpus) if f.lower().endswith(".pdf"))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        if args.pages:
            counts = pool.map(lambda f: page_count(os.path.join(args.corpus, f), known.get(f)), files)
            jobs = [(f, p) for f, n in zip(files, counts) for p in range(1, min(n, args.pages) + 1)]
        else:
            jobs = [(f, args.page) for f in files]
        results = list(pool.map(lambda job: measure(args.cli, os.path.join(args.corpus, job[0]), job[1],
                                                    known.get(job[0])), jobs))
    measured = [(job, result) for job, result in zip(jobs, results) if result is not None]
    for (name, page), result in measured:
        if args.verbose:
            print(f"{f1(*result):.4f}\t{name}\tpage {page}")
    for score, name, page in sorted((f1(*r), n, p) for (n, p), r in measured)[: args.worst]:
        print(f"worst {score:.4f}\t{name}\tpage {page}")

    def summary(kept):
        totals = [sum(r[i] for _, r in kept) for i in range(3)]
        mean = sum(f1(*r) for _, r in kept) / len(kept) if kept else 0
        files_kept = len({name for (name, _), _ in kept})
        return f"files {files_kept}  pages {len(kept)}  mean F1 {mean:.4f}  pooled F1 {f1(*totals):.4f}"

    print(summary(measured))
    print("without XFA forms: " + summary([m for m in measured if m[0][0] not in xfa]))


if __name__ == "__main__":
    sys.exit(main())
