#!/usr/bin/env bash
# check over a folder split into 4 shards, run at once (with GNU parallel
# when it is installed, else as background processes), merged with
# check --merge: the merged report must be the report of one unsharded run
# over the same folder, every file once (the time each took aside).
#   check_shards_test.sh PROGRAM CORPUS_DIR
set -euo pipefail
program=${1:?usage: check_shards_test.sh PROGRAM CORPUS_DIR}
corpus=${2:?usage: check_shards_test.sh PROGRAM CORPUS_DIR}
if [ ! -f "$corpus/MANIFEST.tsv" ]; then
  echo "no corpus at $corpus"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fixed subset keeps the test short: the 40 smallest PDF files, linked in.
mkdir "$work/batch"
tail -n +2 "$corpus/MANIFEST.tsv" | sort -t$'\t' -k5,5n -k1,1 | cut -f1 | grep -i '\.pdf$' | sed -n '1,40p' | while read -r name; do
  ln -s "$corpus/$name" "$work/batch/$name"
done

"$program" check "$work/batch" --timeout 60 --json "$work/whole.json" 2>/dev/null
if command -v parallel >/dev/null; then
  parallel --will-cite --halt now,fail=1 "'$program' check '$work/batch' --timeout 60 --shard {}/4 --json '$work/shard-{}.json' 2>/dev/null" ::: 1 2 3 4
else
  pids=()
  for i in 1 2 3 4; do
    "$program" check "$work/batch" --timeout 60 --shard "$i/4" --json "$work/shard-$i.json" 2>/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
fi
"$program" check --merge "$work"/shard-{1,2,3,4}.json --json "$work/merged.json" 2>/dev/null

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def timeless(path):
    report = json.load(open(path))
    # A part's report holds its results beside the part and the run it is of.
    results = report["results"] if isinstance(report, dict) else report
    for result in results:
        result.pop("ms", None)
    return results
whole = timeless(f"{work}/whole.json")
merged = timeless(f"{work}/merged.json")
shards = [timeless(f"{work}/shard-{i}.json") for i in range(1, 5)]
assert len(whole) == 40, len(whole)
assert merged == whole, "the merged report differs from the whole run"
sizes = [len(s) for s in shards]
assert sum(sizes) == 40 and all(sizes), sizes
names = [r["file"] for s in shards for r in s]
assert len(set(names)) == 40, "a file is in two shards"
print("4 shards of", sizes, "files merge into the report of one run")
PY
