#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs one of them, or all
# of them, for a number of seconds each:
#   scripts/fuzz.sh [target] [seconds]
# A target first replays its kept seeds and past findings one by one
# (libs/<lib>/fuzz/seeds/<target without _fuzz>/, each whole), then fuzzes
# from them and from its own corpus, build/fuzz/corpus/<target>. Extra
# libFuzzer flags (such as -max_len for whole-file targets) are read from
# libs/<lib>/fuzz/<target>.options when it exists, leak suppressions from
# libs/<lib>/fuzz/<target>.lsan.supp; a finding is written to
# build/fuzz/findings/. JOBS sets the build's parallelism (4 by default:
# the machine is shared), PARALLEL how many targets run at once (1 by
# default; with more, each target's output goes to build/fuzz/logs/ and is
# shown only when the target failed), RUNS a number of inputs in place of
# the seconds, SECONDS_PER_TARGET the seconds when the command line gives
# none (the long weekly pass: SECONDS_PER_TARGET=1800, not run in CI, whose
# pass is RUNS=3000). A target whose kept inputs are PDF files also starts
# from the real files of the corpus (VL_CORPUS_DIR, by default
# ../shared/corpus beside the checkout), each cut at the target's -max_len.
# The inputs come from a seed that changes from run to run and is printed
# first; FUZZ_SEED=<seed> runs the same inputs again from the same kept
# inputs and corpora (build/fuzz/corpus/ as empty as in CI). Exits 1 when
# any target failed.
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
FUZZ_SEED=${FUZZ_SEED:-$(date +%s)}
VL_CORPUS_DIR=${VL_CORPUS_DIR:-$PWD/../shared/corpus}
export FUZZ_SEED VL_CORPUS_DIR
echo "fuzz seed $FUZZ_SEED (FUZZ_SEED=$FUZZ_SEED runs these inputs again)"
[ -d "$VL_CORPUS_DIR" ] || echo "no corpus at $VL_CORPUS_DIR: the targets start from their kept inputs alone"

# Whether a folder of kept inputs holds a PDF file as it is.
holds_pdf_files() {
  local f
  for f in "$1"/*; do
    [ -f "$f" ] && [ "$(head -c 5 "$f" | tr -d '\0')" = "%PDF-" ] && return 0
  done
  return 1
}
export -f holds_pdf_files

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
  # Allocations the leak check may not blame, by name, in
  # libs/<lib>/fuzz/<target>.lsan.supp.
  local suppressions=libs/$lib/fuzz/$name.lsan.supp
  [ -f "$suppressions" ] && local -x LSAN_OPTIONS="suppressions=$PWD/$suppressions"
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
  # With RUNS, a number of inputs instead of a time: the same inputs for
  # a seed, however loaded the machine.
  local budget=(-max_total_time="$seconds" -seed="$FUZZ_SEED")
  [ -n "${RUNS:-}" ] && budget=(-runs="$RUNS" -seed="$FUZZ_SEED")
  local starts=()
  [ -d "$seeds" ] && starts+=("$seeds")
  # libFuzzer writes what it finds to the first folder only, never here.
  if [ -d "$seeds" ] && [ -d "$VL_CORPUS_DIR" ] && holds_pdf_files "$seeds"; then starts+=("$VL_CORPUS_DIR"); fi
  "$f" "${flags[@]}" "${budget[@]}" "$work" "${starts[@]}"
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
  echo "fuzz seed $FUZZ_SEED: FUZZ_SEED=$FUZZ_SEED runs these inputs again"
  exit 1
fi
if [ -n "${RUNS:-}" ]; then
  echo "${#targets[@]} targets ran $RUNS inputs each without a finding"
else
  echo "${#targets[@]} targets ran $seconds s each without a finding"
fi
