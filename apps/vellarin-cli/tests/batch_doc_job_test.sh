#!/usr/bin/env bash
# The Kubernetes Jobs of docs/batch.md, run as written: the check Job's
# command line once for each JOB_COMPLETION_INDEX 0 to 3 and then the merge
# Job's, with a fresh folder in place of the shared volume /data; the merged
# report must be the report of one whole run over the same files.
#   batch_doc_job_test.sh PROGRAM DOC CORPUS_DIR
set -euo pipefail
program=${1:?usage: batch_doc_job_test.sh PROGRAM DOC CORPUS_DIR}
doc=${2:?usage: batch_doc_job_test.sh PROGRAM DOC CORPUS_DIR}
corpus=${3:?usage: batch_doc_job_test.sh PROGRAM DOC CORPUS_DIR}
if [ ! -f "$corpus/MANIFEST.tsv" ]; then
  echo "no corpus at $corpus"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/data/corpus"
ln -s "$(realpath "$program")" "$work/bin/vellarin-cli"
tail -n +2 "$corpus/MANIFEST.tsv" | sort -t$'\t' -k5,5n -k1,1 | cut -f1 | grep -i '\.pdf$' | sed -n '1,12p' | while read -r name; do
  ln -s "$corpus/$name" "$work/data/corpus/$name"
done

# The args of the containers in the doc's yaml blocks, one command line
# each (a folded list item), /data moved to the work folder.
python3 - "$doc" "$work" > "$work/commands" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
for block in re.findall(r"```yaml\n(.*?)```", text, re.S):
    lines = block.split("\n")
    at = next(i for i, line in enumerate(lines) if line.strip() == "args:")
    command = []
    for line in lines[at + 1:]:
        stripped = line.strip()
        if not command and stripped.startswith("- "):
            command.append(stripped[2:])
        elif command and not re.match(r"^[A-Za-z]+:", stripped) and not stripped.startswith("- "):
            command.append(stripped)
        else:
            break
    print(" ".join(command).replace("/data", sys.argv[2] + "/data"))
PY
[ "$(wc -l < "$work/commands")" -eq 2 ] || { echo "expected two Jobs in $doc"; exit 1; }
check=$(sed -n 1p "$work/commands")
merge=$(sed -n 2p "$work/commands")
export PATH="$work/bin:$PATH"
for index in 0 1 2 3; do
  JOB_COMPLETION_INDEX=$index sh -c "$check"
done
[ "$(ls "$work/data/reports" | wc -l)" -eq 4 ] || { echo "not four reports"; exit 1; }
sh -c "$merge" 2>/dev/null
vellarin-cli check "$work/data/corpus" --quiet --json "$work/whole.json" 2>/dev/null

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def timeless(path):
    report = json.load(open(path))
    for result in report:
        result.pop("ms", None)
    return report
whole = timeless(f"{work}/whole.json")
merged = timeless(f"{work}/data/report.json")
assert len(whole) == 12, len(whole)
assert merged == whole, "the merged report differs from the whole run"
print("the doc's Jobs for indexes 0-3 give four reports that merge into the report of one run")
PY
