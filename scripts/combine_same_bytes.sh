#!/usr/bin/env bash
# Whether two builds of vellarin-cli combine the same inputs into the same
# bytes: for a change that must not alter what combine writes. Both run
# with the wall clock held at one instant (a small preloaded library), so
# the modification date agrees; the file identifier, new at every save, is
# blanked before the comparison.
#   bash scripts/combine_same_bytes.sh OLD_CLI NEW_CLI LIST [copies]
# LIST names one input a line (scripts/bench_cli.sh keeps one with
# VL_COMBINE_LIST); copies repeats it (default 1). Exits 0 when every
# output matches.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 OLD_CLI NEW_CLI LIST [copies]" >&2; exit 2; }
old=$1 new=$2 list=$3 copies=${4:-1}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/clock.c" <<'EOF'
#include <time.h>
int clock_gettime(clockid_t id, struct timespec* ts) {
  (void)id;
  ts->tv_sec = 1700000000;
  ts->tv_nsec = 0;
  return 0;
}
EOF
cc -shared -fPIC -O2 -o "$work/clock.so" "$work/clock.c"

inputs=()
for ((c = 0; c < copies; c++)); do mapfile -t -O "${#inputs[@]}" inputs <"$list"; done

# The output with its /ID strings blanked.
combined() {
  LD_PRELOAD="$work/clock.so" "$1" combine "${inputs[@]}" --out "$work/out.pdf"
  sed -E 's|/ID \[<[0-9A-F]+> <[0-9A-F]+>\]|/ID [<> <>]|g' "$work/out.pdf" >"$2"
}
combined "$old" "$work/old.pdf"
combined "$new" "$work/new.pdf"
if cmp -s "$work/old.pdf" "$work/new.pdf"; then
  echo "same bytes: ${#inputs[@]} inputs, $(stat -c %s "$work/new.pdf") bytes"
else
  echo "combine output differs for ${#inputs[@]} inputs: $(cmp "$work/old.pdf" "$work/new.pdf" || true)" >&2
  exit 1
fi
