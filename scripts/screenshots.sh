#!/usr/bin/env bash
# Makes the pictures in docs/images/ from the real window: vellarin runs
# under Xvfb with a home of its own, and vellarin-cli drives it over the
# control channel (open a document, change the theme, take a screenshot).
#   bash scripts/screenshots.sh [build folder] [document.pdf]
# The document defaults to pdfjs__tracemonkey.pdf of the shared corpus beside
# the clone, else the sample document the project makes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
document="${2:-$root/../shared/corpus/pdfjs__tracemonkey.pdf}"

if [[ -z "${VL_SCREENSHOTS_DISPLAY:-}" ]]; then
  cmake --build "$build" -j 4 --target vellarin vellarin-cli vellarin-sample-pdf >&2
  exec env VL_SCREENSHOTS_DISPLAY=1 LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s "-screen 0 1440x920x24 -nolisten tcp" bash "$0" "$build" "$document"
fi

cli="$build/apps/vellarin-cli/vellarin-cli"
images="$root/docs/images"
home="$(mktemp -d)"
trap 'kill "$window" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$images" "$home/runtime" && chmod 700 "$home/runtime"
if [[ ! -f "$document" ]]; then
  document="$home/sample.pdf"
  "$build/apps/vellarin-cli/vellarin-sample-pdf" "$document"
fi

control="$home/control.json"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" \
  "$build/apps/vellarin/vellarin" --new-window --control "$control" --theme light 2>"$home/window.log" &
window=$!
for _ in $(seq 100); do
  [[ -s "$control" ]] && "$cli" ui --control "$control" state >/dev/null 2>&1 && break
  sleep 0.2
done

ui() { "$cli" ui --control "$control" "$@" >/dev/null; }
# The start's notices (such as drawing without a graphics processor) fade
# after a few seconds.
sleep 4
# The window draws a few frames after a change before it settles.
shot() {
  sleep 1.5
  ui screenshot --out "$home/shot.png"
  # A palette of 256 colours keeps text sharp at a fraction of the size.
  pngquant --force --skip-if-larger --output "$images/$1.png" 256 "$home/shot.png" || cp "$home/shot.png" "$images/$1.png"
  echo "wrote $images/$1.png" >&2
}

shot home-light
ui open path="$document"
shot document-light
ui key key=F 'modifiers=["ctrl"]'
ui type text=trace
ui key key=Enter
shot find-light
ui key key=Escape
ui set key=theme value=dark
ui command id=page.organize
shot organise-dark
ui quit || true
