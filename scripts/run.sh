#!/usr/bin/env bash
# Sets up the machine, builds vellarin-cli in release mode and runs it.
#   bash scripts/run.sh                        shows the program on a sample
#                                              document the project makes
#   bash scripts/run.sh info file.pdf          any vellarin-cli command line
# Build messages go to standard error, so the command's own output stays
# clean on standard output.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh >&2
# Configured as scripts/test.sh configures it, so that its build goes on
# from what this one built.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_WARNINGS_AS_ERRORS=ON >&2
cmake --build build/release -j "$(nproc)" --target vellarin-cli vellarin-sample-pdf >&2
cli="$root/build/release/apps/vellarin-cli/vellarin-cli"

if (($#)); then
  cd "$here"
  exec "$cli" "$@"
fi

out="$root/build/run"
mkdir -p "$out"
"$root/build/release/apps/vellarin-cli/vellarin-sample-pdf" "$out/sample.pdf"
echo "== vellarin-cli info $out/sample.pdf"
"$cli" info "$out/sample.pdf" | tee "$out/info.json"
echo "== vellarin-cli render $out/sample.pdf --page 1 --dpi 150 --out $out/page-1.png"
"$cli" render "$out/sample.pdf" --page 1 --dpi 150 --out "$out/page-1.png"
echo "== vellarin-cli text $out/sample.pdf"
"$cli" text "$out/sample.pdf" | tee "$out/text.txt"
echo
echo "Outputs are in $out:"
echo "  sample.pdf  the sample document"
echo "  info.json   its summary"
echo "  page-1.png  its first page at 150 dpi"
echo "  text.txt    its text, pages separated by form feeds"
