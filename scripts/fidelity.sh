#!/usr/bin/env bash
# Renders the first pages of every corpus file at 150 dpi and compares each
# with pdftoppm and mutool; prints the share of pages within tolerance and
# the worst pages. Options go to the harness, for example:
#   scripts/fidelity.sh --diff /tmp/diff --filter tracemonkey --worst 40
# (--diff writes ours, pdftoppm's or mutool's and the difference side by side.)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j 4 --target quenby_fidelity
build/release/libs/quenby/quenby_fidelity "$@"
