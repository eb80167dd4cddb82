#!/usr/bin/env bash
# Builds the Debian package of both programs: a Release build of its own in
# build/package, then cpack, which writes vellarin_<version>_amd64.deb
# there and prints its path. Install it with
#   sudo apt install ./build/package/vellarin_*_amd64.deb
# JOBS sets the build's parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_TESTS=OFF -DVL_BENCH=OFF >/dev/null
cmake --build build/package -j "${JOBS:-$(nproc)}"
(cd build/package && cpack)
ls "$PWD"/build/package/vellarin_*_amd64.deb
