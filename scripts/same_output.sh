#!/usr/bin/env bash
# Whether two builds of vellarin-cli print the same `info` or `text` for
# every PDF of a folder: for a change that must not alter what that command
# reports. Each file gets its output and exit status from both builds,
# under a time limit; every difference is listed, and for text with how many
# of the words only one build prints pdftotext prints too (the oracle that
# tells which is right).
#   bash scripts/same_output.sh info|text OLD_CLI NEW_CLI [folder]
# (default folder: ../shared/corpus). Exits 0 when every file matches.
set -euo pipefail
[ $# -ge 3 ] && { [ "$1" = info ] || [ "$1" = text ]; } ||
  { echo "usage: $0 info|text OLD_CLI NEW_CLI [folder]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
command=$1 old=$2 new=$3 folder=${4:-$root/../shared/corpus}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The distinct words of standard input, sorted.
words() { tr -s '[:space:]' '\n' | LC_ALL=C sort -u; }

# Output and status of one build on one file.
report() {
  local status=0
  timeout 60 "$1" "$command" "$2" >"$3" 2>&1 || status=$?
  echo "exit $status" >>"$3"
}

# The words only one build prints, and how many of them pdftotext has.
compare_words() {
  timeout 60 pdftotext "$1" - 2>/dev/null | words >"$work/peer" || true
  words <"$work/old" >"$work/old.words"
  words <"$work/new" >"$work/new.words"
  comm -23 "$work/old.words" "$work/new.words" >"$work/old.only"
  comm -13 "$work/old.words" "$work/new.words" >"$work/new.only"
  echo "  words only in old: $(wc -l <"$work/old.only") ($(comm -12 "$work/old.only" "$work/peer" | wc -l) in pdftotext)," \
    "only in new: $(wc -l <"$work/new.only") ($(comm -12 "$work/new.only" "$work/peer" | wc -l) in pdftotext)" >&2
}

files=0
differing=0
shopt -s nullglob
for pdf in "$folder"/*.pdf; do
  files=$((files + 1))
  report "$old" "$pdf" "$work/old"
  report "$new" "$pdf" "$work/new"
  if ! cmp -s "$work/old" "$work/new"; then
    differing=$((differing + 1))
    echo "$command differs: $pdf" >&2
    diff "$work/old" "$work/new" | head -n 20 >&2 || true
    if [ "$command" = text ]; then compare_words "$pdf"; fi
  fi
done
[ "$files" -gt 0 ] || { echo "no PDF in $folder" >&2; exit 2; }
if [ "$differing" -eq 0 ]; then
  echo "same $command: $files files"
else
  echo "$command differs on $differing of $files files" >&2
  exit 1
fi
