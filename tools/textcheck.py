#!/usr/bin/env python3
"""Word F1 of `vellarin-cli text --page N` against `pdftotext -raw` over a corpus.

Both texts are split at white space after NFKC folding (ligatures unfold),
and compared as multisets of words. Files that pdftotext reads no words
from are left out. Prints one line per file (with --verbose), then the mean
of the per-file F1 and the F1 of all words pooled.

Usage: tools/textcheck.py CLI [--corpus DIR] [--page N] [--verbose] [--worst K]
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


def passwords(corpus):
    found = {}
    manifest = os.path.join(corpus, "MANIFEST.tsv")
    if not os.path.exists(manifest):
        return found
    with open(manifest, encoding="utf-8") as f:
        for row in f.read().splitlines()[1:]:
            cells = row.split("\t")
            for fact in " ".join(cells[6:7]).split(" | "):
                if fact.startswith("user-password="):
                    value = fact[len("user-password="):]
                    found[cells[0]] = "" if value == "(empty)" else value
    return found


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
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--worst", type=int, default=0)
    args = parser.parse_args()
    known = passwords(args.corpus)
    files = sorted(f for f in os.listdir(args.corpus) if f.lower().endswith(".pdf"))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda f: measure(args.cli, os.path.join(args.corpus, f), args.page, known.get(f)), files))
    scores = []
    totals = [0, 0, 0]
    for name, result in zip(files, results):
        if result is None:
            continue
        score = f1(*result)
        scores.append((score, name))
        totals = [a + b for a, b in zip(totals, result)]
        if args.verbose:
            print(f"{score:.4f}\t{name}")
    for score, name in sorted(scores)[: args.worst]:
        print(f"worst {score:.4f}\t{name}")
    mean = sum(s for s, _ in scores) / len(scores) if scores else 0
    print(f"files {len(scores)}  mean F1 {mean:.4f}  pooled F1 {f1(*totals):.4f}")


if __name__ == "__main__":
    sys.exit(main())
