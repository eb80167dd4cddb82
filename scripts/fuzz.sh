#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs one of them, or all of
# them in turn, for a number of seconds each:
#   scripts/fuzz.sh [target] [seconds]
# A target's seeds are libs/<lib>/fuzz/seeds/<target without _fuzz>; extra
# libFuzzer flags (such as -max_len for whole-file targets) are read from
# libs/<lib>/fuzz/<target>.options when it exists. JOBS sets the build's
# parallelism (4 by default: the machine is shared).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "${JOBS:-4}"
target=${1:-all}
seconds=${2:-60}
for f in build/fuzz/libs/*/*_fuzz; do
  name=$(basename "$f")
  [ "$target" = all ] || [ "$target" = "$name" ] || continue
  lib=$(basename "$(dirname "$f")")
  seeds=libs/$lib/fuzz/seeds/${name%_fuzz}
  options=libs/$lib/fuzz/$name.options
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  echo "== $name ($seconds s)"
  # shellcheck disable=SC2046
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    $( [ -f "$options" ] && cat "$options") "$work" $( [ -d "$seeds" ] && echo "$seeds")
done
