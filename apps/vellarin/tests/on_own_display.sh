#!/usr/bin/env bash
# Runs one window test on a virtual X display of its own, so tests can run
# side by side without sharing a pointer, keyboard focus or screen.
# Xvfb picks a free display number itself (-displayfd), which xvfb-run -a
# cannot do safely when several start at once. -noreset: an X server
# without a window manager resets when its last client leaves, and a
# program that reconnects at that moment (the window's second try with
# the older OpenGL) is refused the display.
set -euo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  [[ -s "$dir/display" ]] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$dir/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")" LIBGL_ALWAYS_SOFTWARE=1
"$@"
