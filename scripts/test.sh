#!/usr/bin/env bash
# Sets up the machine, checks the layer order and formatting, builds
# everything and runs every test: the normal build, then every library again
# under ASan + UBSan, a short pass of every fuzz target, then the render
# service's threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Seconds, before anything is built: includes and links follow the layer
# order, the desktop's units reach one another only through the ways its
# structure allows and draw with its own widgets, and every C++ file
# follows .clang-format.
python3 scripts/check_layers
python3 scripts/check_units
python3 scripts/check_units_test
python3 scripts/check_widgets
bash scripts/check_format

jobs=$(nproc)
# With VL_DROP_TREES=1 (as CI sets it) each build tree is removed once its
# tests have passed: a tree takes up to 8 GB, and a CI machine's disk may
# hold little more than one.
drop_tree() {
  if [[ "${VL_DROP_TREES:-0}" == 1 ]]; then rm -rf "$1"; fi
}
# ccache hashes paths below this tree relative to it, so a fresh clone in
# another folder reuses what earlier clones compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# ctest on a tree; when a test fails, what the failed tests said comes once
# more at the end, where the tail of a CI log shows it.
run_tests() {
  local tree=$1
  shift
  ctest --test-dir "$tree" --output-on-failure "$@" && return 0
  python3 scripts/failed_tests "$tree"
  return 1
}
# A warning in the project's own code fails this build, as it does the
# fuzz build (scripts/fuzz.sh); in the sanitizer builds GCC's flow analysis
# misfires on the instrumented code, so there warnings stay warnings.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/release -j "$jobs"
run_tests build/release -j "$jobs" --timeout 900 -LE gui
# The desktop program's window tests, each on a virtual display and with a
# home folder of its own, under Mesa's software renderer; a quarter of the
# cores runs them side by side, as each window draws on several threads.
# The ThreadSanitizer build, whose tests run last, uses the other cores
# meanwhile, at a lower priority so the windows keep the pace they have
# alone.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE_THREAD=ON -DVL_BENCH=OFF >/dev/null
nice -n 10 cmake --build build/tsan -j "$jobs" --target base_tests cos_tests model_tests organize_tests engine_tests \
  render_raster_tests render_inspect_tests interp_tests shell_tests desktop_units_tests desktop_control_tests \
  desktop_start_tests >build/tsan/build.log 2>&1 &
tsan_build=$!
trap 'pkill -P "$tsan_build" 2>/dev/null; kill "$tsan_build" 2>/dev/null || true' EXIT
run_tests build/release --timeout 900 -L gui -j "$(( (jobs + 3) / 4 ))"
drop_tree build/release
if ! wait "$tsan_build"; then
  tail -80 build/tsan/build.log
  echo "the ThreadSanitizer build failed"
  exit 1
fi
trap - EXIT

# Every library reads untrusted bytes somewhere: run the tests again under
# the sanitizers. The window tests run only in the release build, so their
# program, the slowest to compile instrumented, is left out here.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_BENCH=OFF -DVL_WINDOW_TESTS=OFF >/dev/null
cmake --build build/asan -j "$jobs"
# The sanitizer's dlopen interceptor hides the caller's run path, so there
# the script host module is found through the library path.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LD_LIBRARY_PATH="$PWD/build/asan/lib/vellarin" \
  run_tests build/asan -j "$jobs" --timeout 1800 -LE gui
drop_tree build/asan

# A short fuzz pass: every fuzz target replays its kept inputs and then
# runs 3,000 inputs under the sanitizers, several at once, those of whole
# files starting from the corpus too; the seed changes from run to run and
# is printed, so a failed run can be repeated; any finding fails the run
# (scripts/fuzz.sh shows the target's log).
JOBS="$jobs" PARALLEL="$jobs" RUNS=3000 LD_LIBRARY_PATH="$PWD/build/fuzz/lib/vellarin" bash scripts/fuzz.sh all
drop_tree build/fuzz

# The chunks threads share out, a long page tree and a book's annotations
# read on several threads, an image's soft mask inflated beside its
# colours' decoding, combining and saving on several threads, the render
# service's workers, queue and time limits, the window's drawing in bands
# and its fonts baked side by side, and the desktop program's channel
# threads, jobs (combining and printing among them), hand-off listener and
# page wake-up, under ThreadSanitizer: only those tests, so the build (made
# beside the window tests) stays short.
# System libraries are not instrumented; scripts/tsan.supp names what of
# theirs the checker misreads.
tsan_options="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
TSAN_OPTIONS="$tsan_options" build/tsan/libs/base/base_tests \
  --gtest_filter='ParallelChunks*:HelpedChunks*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/cos/cos_tests \
  --gtest_filter='FullSave.ManyObjectStreams*:PeekRead.*Threads*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/model/model_tests --gtest_filter='PageIndex.AWalkShared*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/organize/organize_tests \
  --gtest_filter='Combine*:Dedupe*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/engine/engine_tests \
  --gtest_filter='Documents.Combine*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/render/render_raster_tests \
  --gtest_filter='RenderService*:RenderWorkers*:RenderTimeLimits*:WorkQueue*:Renderer*:TextReader*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/render/render_inspect_tests --gtest_filter='Annotations.ABook*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/interp/interp_tests --gtest_filter='ImageDecode*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/shell/shell_tests --gtest_filter='CpuPainter*:HandOverPainter*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/desktop/desktop_units_tests \
  --gtest_filter='App.ReadyPage*:PrintJobs*:ThemeFonts*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/desktop/desktop_control_tests \
  --gtest_filter='ControlServer*:ControlExpiry*:CoreJobs*:CoreInbox*:CombineRun*'
TSAN_OPTIONS="$tsan_options" build/tsan/libs/desktop/desktop_start_tests \
  --gtest_filter='SingleInstance*'
drop_tree build/tsan
