#!/usr/bin/env bash
# Writes docs/tools.md from the tool catalogue (build/release, or the build
# folder given). The test automation_tool_reference_current fails until
# this has been run after a tool was added or changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
cmake --build "$build" -j 4 --target automation_tool_reference >&2
"$build/libs/automation/automation_tool_reference" > "$root/docs/tools.md"
echo "wrote $root/docs/tools.md" >&2
