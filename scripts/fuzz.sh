#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs one of them, or all
# of them, for a number of seconds each:
#   scripts/fuzz.sh [target] [seconds]
# A target first replays its kept seeds and past findings one by one
# (libs/<lib>/fuzz/seeds/<target without _fuzz>/, each whole), then fuzzes
# from them and from its own corpus, build/fuzz/corpus/<target>. Extra
# libFuzzer flags (such as -max_len for whole-file targets) are read from
# libs/<lib>/fuzz/<target>.options when it exists; a finding is written to
# build/fuzz/findings/. JOBS sets the build's parallelism (4 by default:
# the machine is shared), PARALLEL how many targets run at once (1 by
# default; with more, each target's output goes to build/fuzz/logs/ and is
# shown only when the target failed), RUNS a number of inputs from a fixed
# seed in place of the seconds, SECONDS_PER_TARGET the seconds when the
# command line gives none (the long weekly pass: SECONDS_PER_TARGET=1800,
# not run in CI, whose pass is RUNS=3000). Exits 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Always clang-14, on which the project's own code builds without a
# warning: a new one fails the build here too.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_FUZZ=ON \
  -DVL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/fuzz -j "${JOBS:-4}"
target=${1:-all}
seconds=${2:-${SECONDS_PER_TARGET:-60}}
parallel=${PARALLEL:-1}
mkdir -p build/fuzz/corpus build/fuzz/findings build/fuzz/logs
rm -f build/fuzz/logs/*

# One target: its replay, then its run. The flags every run shares are the
# bounds a fault is judged by.
run_target() {
  local f=$1 seconds=$2
  local name lib seeds options work
  name=$(basename "$f")
  lib=$(basename "$(dirname "$f")")
  seeds=libs/$lib/fuzz/seeds/${name%_fuzz}
  options=libs/$lib/fuzz/$name.options
  work=$PWD/build/fuzz/corpus/$name
  local flags=(-rss_limit_mb=2048 -timeout=10 "-artifact_prefix=$PWD/build/fuzz/findings/$name-")
  # shellcheck disable=SC2207
  [ -f "$options" ] && flags+=($(cat "$options"))
  mkdir -p "$work"
  echo "== $name ($seconds s)"
  if [ -d "$seeds" ]; then
    local replay=build/fuzz/logs/$name.replay
    if ! find "$seeds" -type f -print0 | sort -z | xargs -0 -r "$f" "${flags[@]}" >"$replay" 2>&1; then
      tail -60 "$replay"
      echo "$name: a kept input fails"
      return 1
    fi
  fi
  # With RUNS, a fixed number of inputs from a fixed seed instead of a
  # time: the same inputs on every machine, however loaded.
  local budget=(-max_total_time="$seconds")
  [ -n "${RUNS:-}" ] && budget=(-runs="$RUNS" -seed=1)
  "$f" "${flags[@]}" "${budget[@]}" "$work" $([ -d "$seeds" ] && echo "$seeds")
}
export -f run_target

targets=()
for f in build/fuzz/libs/*/*_fuzz; do
  [ "$target" = all ] || [ "$target" = "$(basename "$f")" ] || continue
  targets+=("$f")
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz target $target" >&2
  exit 1
fi

if [ "$parallel" -le 1 ]; then
  for f in "${targets[@]}"; do run_target "$f" "$seconds"; done
  exit 0
fi
failed=0
printf '%s\n' "${targets[@]}" |
  xargs -P "$parallel" -I{} bash -c \
    'log=build/fuzz/logs/$(basename "$1").log; run_target "$1" "$2" >"$log" 2>&1 || { echo "FAILED $1"; exit 1; }' \
    _ {} "$seconds" || failed=1
if [ "$failed" -ne 0 ]; then
  for log in build/fuzz/logs/*.log; do
    if grep -q -E '^==[0-9]+==|SUMMARY|kept input fails|Test unit written' "$log"; then
      echo "== $log"
      tail -60 "$log"
    fi
  done
  exit 1
fi
if [ -n "${RUNS:-}" ]; then
  echo "${#targets[@]} targets ran $RUNS inputs each without a finding"
else
  echo "${#targets[@]} targets ran $seconds s each without a finding"
fi
