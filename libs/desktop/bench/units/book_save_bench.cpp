// Saving the 352-page book after one page is turned, as File > Save does
// it in the application: over the file the tab was opened from (a scratch
// copy), timed from the command until a frame shows the save's notice;
// against qpdf rewriting the book in the same run, as a ratio of the two.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "book_bench.hpp"
#include "desktop/units/units.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kBookPages = 352;

// A tab showing a fresh copy of the book with its first page turned, its
// pages drawn so the workers are idle when the save starts; false when
// anything failed.
bool edited_copy(shell::TestShell& shell, App& app, const fs::path& copy) {
  std::error_code error;
  fs::remove(copy, error);
  // The corpus is read-only, and the copy would be too.
  if (!fs::copy_file(bench::kBook, copy, error)) return false;
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, error);
  if (error) return false;
  OpenSaveWorkflow::open_file(app.ctx(), copy.string());
  if (app.documents().size() != 1 || !app.run_command("page.rotate").ok()) return false;
  return app.engine().document(app.documents()[0].id)->changed() && bench::wait_until_drawn(shell, app);
}

// Seconds from File > Save until a frame shows its notice; 0 when the
// notice never came, with whatever notice there was in failure.
double timed_save(shell::TestShell& shell, App& app, const std::string& saved, std::string& failure) {
  const auto shown = [&] { return app.notice() && app.notice()->text == saved; };
  const bench::Clock::time_point start = bench::Clock::now();
  if (const auto ran = app.run_command("file.save"); !ran.ok()) {
    failure = ran.error();
    return 0;
  }
  // A save handed to a worker comes back in a frame, and the notice shows
  // in one.
  for (int frame = 0; frame < 10000 && !shown(); ++frame) {
    shell.request_repaint();
    shell.pump(app);
  }
  if (!shown()) {
    failure = app.notice() ? app.notice()->text : "no notice";
    return 0;
  }
  shell.request_repaint();
  shell.pump(app);
  return bench::seconds_since(start);
}

// Seconds qpdf takes to rewrite the book; 0 when it failed.
double timed_qpdf(const fs::path& out) {
  const bench::Clock::time_point start = bench::Clock::now();
  const testkit::ProcessResult result = testkit::run_tool({"qpdf", bench::kBook, out.string()}, {.seconds = 600});
  return result.ok() ? bench::seconds_since(start) : 0;
}

// Whether qpdf finds the saved file sound, with every page of the book.
bool saved_file_sound(const fs::path& file) {
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 600});
  const testkit::ProcessResult pages = testkit::run_tool({"qpdf", "--show-npages", file.string()});
  return checked.ok() && pages.ok() && pages.out == std::to_string(kBookPages) + "\n";
}

void BM_SaveBookAfterOneEditAgainstQpdf(benchmark::State& state) {
  if (!testkit::tool_available("qpdf")) {
    state.SkipWithError("qpdf is not installed");
    return;
  }
  if (!fs::exists(bench::kBook)) {
    state.SkipWithError("the corpus book is missing");
    return;
  }
  testkit::ScratchDir scratch;
  const fs::path copy = scratch / "book.pdf";
  const fs::path rewritten = scratch / "qpdf.pdf";
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    // A fresh application each time, so every save appends to the same
    // bytes rather than to the saves before it.
    shell::TestShell shell;
    App app{register_units};
    if (!edited_copy(shell, app, copy)) {
      state.SkipWithError("the book's copy did not open, turn a page and draw");
      return;
    }
    std::string failure;
    const double save = timed_save(shell, app, "Saved book.pdf", failure);
    if (save == 0) {
      state.SkipWithError(("the save failed: " + failure).c_str());
      return;
    }
    const double qpdf = timed_qpdf(rewritten);
    if (qpdf == 0) {
      state.SkipWithError("qpdf could not rewrite the book");
      return;
    }
    state.SetIterationTime(save);
    ours += save;
    theirs += qpdf;
  }
  if (!saved_file_sound(copy)) {
    state.SkipWithError("qpdf finds the saved book broken or missing pages");
    return;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = ours / iterations * 1e3;
  state.counters["qpdf_ms"] = theirs / iterations * 1e3;
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_SaveBookAfterOneEditAgainstQpdf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
