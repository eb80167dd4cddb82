#!/usr/bin/env bash
# Sets up the machine, builds in release mode and runs the benchmarks: the
# Google Benchmark programs of the libraries, on data and PDFs the project
# makes itself and on the shared corpus beside the clone when present,
# several of them next to the peer tools in the same run; then vellarin-cli
# against the peer tools as whole processes (scripts/bench_cli.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
for b in build/release/bench/*_bench build/release/libs/*/*_bench; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.2
done
if [ -d ../shared/corpus ]; then
  bash scripts/bench_cli.sh ../shared/corpus
fi
exit 0
