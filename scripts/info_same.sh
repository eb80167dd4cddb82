#!/usr/bin/env bash
# Whether two builds of vellarin-cli print the same info for every PDF of a
# folder: for a change that must not alter what info reports. Each file
# gets its output and exit status from both builds, under a time limit;
# every difference is listed.
#   bash scripts/info_same.sh OLD_CLI NEW_CLI [folder]
# (default folder: ../shared/corpus). Exits 0 when every file matches.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_CLI NEW_CLI [folder]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
old=$1 new=$2 folder=${3:-$root/../shared/corpus}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Output and status of one build on one file.
report() {
  local status=0
  timeout 60 "$1" info "$2" >"$3" 2>&1 || status=$?
  echo "exit $status" >>"$3"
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
    echo "info differs: $pdf" >&2
    diff "$work/old" "$work/new" | head -n 20 >&2 || true
  fi
done
[ "$files" -gt 0 ] || { echo "no PDF in $folder" >&2; exit 2; }
if [ "$differing" -eq 0 ]; then
  echo "same info: $files files"
else
  echo "info differs on $differing of $files files" >&2
  exit 1
fi
