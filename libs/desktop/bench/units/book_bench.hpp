// What the desktop benchmarks share: the 352-page book opened in the
// application with a command run on it, the wait until the active tab's
// first pages are drawn, and mutool's pages per second over the book.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "shell/test_shell.hpp"
#include "testkit/peer_tool.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop::bench {

inline const std::string kBook = std::string(VL_CORPUS_DIR) + "/pdfjs__freeculture.pdf";

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The book's page count; 0 when it did not open or the command was refused.
inline std::uint64_t open_book(App& app, std::string_view command) {
  OpenSaveWorkflow::open_file(app.ctx(), kBook);
  if (app.documents().empty() || !app.run_command(command).ok()) return 0;
  return app.engine().document(app.documents()[0].id)->view().pages.size();
}

// Frames until the active tab's pages are drawn and nothing more is asked
// for, so that the frames measured after it paint pages; false when that
// never came.
inline bool wait_until_drawn(shell::TestShell& shell, App& app) {
  const auto drawn = [&] {
    const canvas::RasterMemory memory = canvas_state(*app.active_view()).images.raster_memory();
    return memory.page_count > 0 && memory.pending_requests == 0;
  };
  for (int frame = 0; frame < 2000 && !drawn(); ++frame) {
    shell.request_repaint();
    shell.pump_until_idle(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return drawn();
}

// mutool drawing every page of the book at `dpi` in one process; 0 when
// it failed.
inline double mutool_pages_per_second(std::size_t pages, const char* dpi) {
  const Clock::time_point start = Clock::now();
  const testkit::ProcessResult result =
      testkit::run_tool({"mutool", "draw", "-q", "-r", dpi, "-F", "pam", "-o", "/dev/null", kBook}, {.seconds = 600});
  return result.ok() ? static_cast<double>(pages) / seconds_since(start) : 0;
}

// Our drawing time and mutool's over the same book, summed over the
// iterations, reported as rates and their ratio (above 1: faster).
struct AgainstMutool {
  double ours = 0, theirs = 0;
  std::size_t our_pages = 0, their_pages = 0;

  // One timed pass of ours that drew `drawn` pages, then mutool over the
  // book's `count` pages at `dpi`; false when mutool failed.
  bool add(double seconds, std::size_t drawn, std::size_t count, const char* dpi) {
    ours += seconds;
    our_pages += drawn;
    const double rate = mutool_pages_per_second(count, dpi);
    if (!(rate > 0)) return false;
    theirs += static_cast<double>(count) / rate;
    their_pages += count;
    return true;
  }

  void report(benchmark::State& state, const char* rate_name) const {
    const double rate = static_cast<double>(our_pages) / ours;
    const double mutool_rate = static_cast<double>(their_pages) / theirs;
    state.counters[rate_name] = rate;
    state.counters["mutool_pages_per_second"] = mutool_rate;
    state.counters["ratio"] = rate / mutool_rate;
  }
};

}  // namespace vl::desktop::bench
