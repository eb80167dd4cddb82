#!/usr/bin/env bash
# Renders the first pages of every corpus file at 150 dpi and compares each
# with pdftoppm and mutool; prints the share of pages within tolerance, the
# worst pages, and every page outside tolerance with how far the two peers
# are from each other. Options go to the harness, for example:
#   scripts/fidelity.sh --dpi 100 --pages 1   (first pages at 100 dpi)
#   scripts/fidelity.sh --diff /tmp/diff --filter tracemonkey --worst 40
# (--diff writes ours, pdftoppm's or mutool's and the difference side by side.)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j 4 --target quenby_fidelity
build/release/libs/quenby/quenby_fidelity "$@"
