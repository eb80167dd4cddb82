// What the desktop benchmarks share: the 352-page book opened in the
// application with a command run on it, the wait until the active tab's
// first pages are drawn, and mutool's pages per second over the book.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

#include "desktop/app.hpp"
#include "shell/test_shell.hpp"
#include "testkit/peer_tool.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop::bench {

constexpr const char* kBook = VL_CORPUS_DIR "/pdfjs__freeculture.pdf";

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
    const canvas::RasterMemory memory = app.active_view()->images.raster_memory();
    return memory.page_count > 0 && memory.pending_requests == 0;
  };
  for (int frame = 0; frame < 2000 && !drawn(); ++frame) {
    shell.request_repaint();
    shell.pump_until_idle(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return drawn();
}

// mutool drawing every page of the book at 96 dpi in one process; 0 when
// it failed.
inline double mutool_pages_per_second(std::size_t pages) {
  const Clock::time_point start = Clock::now();
  const testkit::ProcessResult result =
      testkit::run_tool({"mutool", "draw", "-q", "-r", "96", "-F", "pam", "-o", "/dev/null", kBook}, {.seconds = 600});
  return result.ok() ? static_cast<double>(pages) / seconds_since(start) : 0;
}

}  // namespace vl::desktop::bench
