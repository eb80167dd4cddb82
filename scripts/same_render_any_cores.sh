#!/usr/bin/env bash
# Whether vellarin-cli draws every page of a folder's PDFs into the same
# bytes whatever the number of cores it may use: each page is rendered once
# pinned to the first set of cores and once to the second (taskset), under
# time and memory limits, and the two pictures are compared byte for byte.
# Every page that differs is listed; pages that could not be drawn are
# counted apart. Passwords come from the corpus manifest when there is one.
#   bash scripts/same_render_any_cores.sh CLI [dpi] [cores] [cores] [folder]
# (defaults: 150 dpi, cores 0 against 0-3, ../shared/corpus). Exits 0 when
# every page drawn matches.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 CLI [dpi] [cores] [cores] [folder]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "$1")" dpi=${2:-150} first=${3:-0} second=${4:-0-3} folder=${5:-$root/../shared/corpus}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The manifest's user password of a file, if any.
password() {
  [ -f "$folder/MANIFEST.tsv" ] || return 0
  awk -F'\t' -v f="$1" '$1 == f { if (match($7, /user-password=[^|]*/)) print substr($7, RSTART + 14, RLENGTH - 14) }' \
    "$folder/MANIFEST.tsv"
}

# Page count as info reports it (0 when the file cannot be read).
pages() {
  { timeout 60 "$cli" info "$1" "${@:2}" 2>/dev/null || true; } | python3 -c \
    'import json, sys
try: print(json.load(sys.stdin).get("pages", 0))
except Exception: print(0)'
}

# One page drawn on a set of cores into a file.
draw() {
  (ulimit -v 8000000; timeout 120 taskset -c "$1" "$cli" render "$2" --page "$3" --dpi "$dpi" --out "$4" "${@:5}") \
    >/dev/null 2>&1
}

same=0 differing=0 undrawn=0
for pdf in "$folder"/*.pdf; do
  name="$(basename "$pdf")"
  pw="$(password "$name")"
  args=()
  [ -n "$pw" ] && args=(--password "$pw")
  count="$(pages "$pdf" "${args[@]}")"
  for ((page = 1; page <= count; page++)); do
    rm -f "$work/a.pam" "$work/b.pam"
    if draw "$first" "$pdf" "$page" "$work/a.pam" "${args[@]}" && draw "$second" "$pdf" "$page" "$work/b.pam" "${args[@]}"; then
      if cmp -s "$work/a.pam" "$work/b.pam"; then
        same=$((same + 1))
      else
        differing=$((differing + 1))
        echo "differs: $name page $page"
      fi
    else
      undrawn=$((undrawn + 1))
    fi
  done
done
echo "pages the same on cores $first and $second at $dpi dpi: $same; differing: $differing; not drawn: $undrawn"
[ "$differing" -eq 0 ]
