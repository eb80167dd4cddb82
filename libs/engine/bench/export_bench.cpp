// Exporting pages next to the peers in the same run, each side a whole job
// on the file: pages 1-50 of pdfjs__freeculture.pdf drawn at 150 dpi to PNG
// (against mutool draw and pdftoppm) and to JPEG (against pdftoppm -jpeg),
// the text of its 352 pages (against pdftotext), the book as DOCX (against
// LibreOffice's PDF import writing DOCX), page 1 of 20 corpus files as DOCX
// (against the same) and the blank-page scan of its
// first 128 pages (against pdftoppm -r 72 drawing them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "engine/comparison.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "engine/office_export.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::exporting {
namespace {

using Clock = std::chrono::steady_clock;

// Wall time, because the peers run as separate processes whose work would not show in this
// process's CPU time.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::filesystem::path book() { return testkit::corpus_dir() / "pdfjs__freeculture.pdf"; }

// Opens the book in an engine of its own and runs the job on it.
template <typename Job>
bool with_opened_book(Job job) {
  // The engine lives for one call, so a caller that times the call counts reading the file,
  // opening it and tearing the engine down, much as a peer process starts from nothing each time.
  Engine engine;
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(book()));
  const auto id = engine.open("freeculture.pdf", std::nullopt, bytes, std::nullopt);
  // The job runs only when the file has opened, and a failed open and a failed job both come back
  // as false.
  return id.ok() && job(engine, id.value());
}

// Opens the book and runs the job over an export source of it.
template <typename Job>
bool with_book(Job job) {
  // The source is created inside the job and is gone before the engine that owns the document, so
  // a job must not keep a reference to it.
  return with_opened_book([&](Engine& engine, DocumentId id) {
    ExportSource source = ExportSource::from_document(*engine.document(id));
    return job(source);
  });
}

// Argument: 0 PNG, 1 JPEG.
void BM_PageImagesVersusPeers(benchmark::State& state) {
  const bool jpeg = state.range(0) == 1;
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm") || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus, pdftoppm and mutool");
    return;
  }
  const testkit::ScratchDir dir;
  double ours = 0;
  double poppler = 0;
  double mupdf = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool drawn = with_book([&](ExportSource& source) {
      // Pages count from 0 here and from 1 in the peers' arguments, so 0 to 49 are the same pages
      // as their 1 to 50.
      for (std::uint64_t page = 0; page < 50; ++page) {
        const auto image =
            page_image(source, page, 150, jpeg ? imaging::ImageFormat::Jpeg : imaging::ImageFormat::Png, 90);
        if (!image.ok()) return false;
        // The sizes are summed and handed to DoNotOptimize later, so the encoded images count as
        // used. They stay in memory, whereas the peers write theirs to files.
        bytes += image->size();
      }
      return true;
    });
    ours += seconds_since(t0);
    // Tested after the clock is read; a failed pass ends the benchmark before any counter is set,
    // so no ratio comes from a partial job.
    if (!drawn) {
      state.SkipWithError("a page failed");
      return;
    }
    const auto t1 = Clock::now();
    testkit::run_tool({"pdftoppm", jpeg ? "-jpeg" : "-png", "-r", "150", "-f", "1", "-l", "50", book().string(),
                       (dir.path() / "p").string()});
    poppler += seconds_since(t1);
    // mutool is run for the PNG case only, so its time stays 0 for JPEG and the counters below are
    // left out under the same condition.
    if (!jpeg) {
      const auto t2 = Clock::now();
      // The %d in the output name gives each page a file of its own.
      testkit::run_tool(
          {"mutool", "draw", "-q", "-r", "150", "-o", (dir.path() / "m%d.png").string(), book().string(), "1-50"});
      mupdf += seconds_since(t2);
    }
  }
  // The sums cover all passes, so the seconds are averages: 6 s over 3 passes is reported as 2.
  // The ratio can use the sums directly because the number of passes cancels out. Below 1 means
  // this side was faster.
  const double n = static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(bytes);
  state.counters["ours_s"] = ours / n;
  state.counters["pdftoppm_s"] = poppler / n;
  state.counters["ratio_pdftoppm"] = ours / poppler;
  if (!jpeg) {
    state.counters["mutool_s"] = mupdf / n;
    state.counters["ratio_mutool"] = ours / mupdf;
  }
}
// The time the library prints covers both sides of the loop together, so the counters are the
// result to read. A fixed number of passes keeps it from repeating these long jobs to settle its
// own timing.
BENCHMARK(BM_PageImagesVersusPeers)->Arg(0)->Arg(1)->ArgName("jpeg")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PagesTextVersusPdftotext(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftotext")) {
    state.SkipWithError("needs the corpus and pdftotext");
    return;
  }
  const testkit::ScratchDir dir;
  double ours = 0;
  double peer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool read = with_book([](ExportSource& source) {
      // The list takes its length from the opened document, so it covers the whole book, as
      // pdftotext does when given no page range.
      std::vector<std::uint64_t> pages(source.page_count());
      std::iota(pages.begin(), pages.end(), 0);
      const auto text = pages_text(source, pages);
      benchmark::DoNotOptimize(text);
      return text.ok();
    });
    ours += seconds_since(t0);
    if (!read) {
      state.SkipWithError("the text failed");
      return;
    }
    const auto t1 = Clock::now();
    testkit::run_tool({"pdftotext", book().string(), (dir.path() / "book.txt").string()});
    peer += seconds_since(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["pdftotext_s"] = peer / n;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_PagesTextVersusPdftotext)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocxVersusLibreOffice(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("soffice")) {
    state.SkipWithError("needs the corpus and soffice");
    return;
  }
  const testkit::ScratchDir dir;
  // A profile folder of its own keeps this run apart from a LibreOffice already open under the
  // user's profile and from that user's settings.
  const std::string profile = "-env:UserInstallation=file://" + (dir.path() / "profile").string();
  double ours = 0;
  double peer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // export_office takes the engine's document and not an export source, hence the other helper.
    // Writing the file is inside the timed job, as it is for the peer.
    const bool made = with_opened_book([&](Engine& engine, DocumentId id) {
      const auto docx = export_office(*engine.document(id), OfficeFormat::Docx);
      return docx.ok() && testkit::write_file(dir.path() / "ours.docx", *docx);
    });
    ours += seconds_since(t0);
    if (!made) {
      state.SkipWithError("the export failed");
      return;
    }
    const auto t1 = Clock::now();
    // LibreOffice takes many minutes over the book; stopped at 20, its time
    // is a lower bound.
    const auto ran =
        testkit::run_tool({"soffice", profile, "--headless", "--infilter=writer_pdf_import", "--convert-to", "docx",
                           "--outdir", (dir.path() / "peer").string(), book().string()},
                          {.seconds = 1200});
    peer += seconds_since(t1);
    // With 0 here the peer time may be just the point where it was stopped, and the ratio is then
    // an upper bound: 6 s against 1200 s gives 0.005, and a finished run would have given less.
    state.counters["soffice_finished"] = ran.ok() ? 1 : 0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["soffice_s"] = peer / n;
  state.counters["ratio"] = ours / peer;
}
// One pass, since the peer alone may take 20 minutes. There is no warm-up either, so its time
// includes creating the new profile.
BENCHMARK(BM_DocxVersusLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(1);

// Page 1 of 20 corpus files with text, cut out by qpdf before the clock
// starts, to DOCX one file at a time; LibreOffice gets them all in one
// call, which spares it 19 start-ups.
std::vector<std::filesystem::path> first_pages(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> pages;
  for (const auto& file : testkit::corpus_manifest()) {
    if (pages.size() == 20) break;
    const bool text = file.has_kind("text-extraction") || file.has_kind("truetype") || file.has_kind("type1");
    // Encrypted or damaged files, and those with a nonzero qpdf check result, are passed over, so
    // the figures measure conversion and not repair.
    const bool readable = !file.has_kind("encrypted") && !file.has_kind("damaged") && file.qpdf_check == 0;
    if (!text || !readable) continue;
    // The name is the number of pages kept so far. When a cut fails the count stays, so the next
    // file takes the same name and the finished set runs from 0.pdf to 19.pdf without gaps.
    const auto page = dir / (std::to_string(pages.size()) + ".pdf");
    if (testkit::run_tool({"qpdf", "--empty", "--pages", file.path.string(), "1", "--", page.string()}).ok())
      pages.push_back(page);
  }
  return pages;
}

void BM_FirstPagesDocxVersusLibreOffice(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("soffice") || !testkit::tool_available("qpdf")) {
    state.SkipWithError("needs the corpus, soffice and qpdf");
    return;
  }
  const testkit::ScratchDir dir;
  // The inputs get a folder of their own, apart from our DOCX files in the scratch folder and the
  // peer's in its output folder, which is counted at the end.
  std::filesystem::create_directories(dir.path() / "in");
  const auto pages = first_pages(dir.path() / "in");
  // The workload is fixed at 20 files; with fewer, the seconds could not be compared between runs.
  if (pages.size() < 20) {
    state.SkipWithError("fewer than 20 pages could be cut out");
    return;
  }
  const std::string profile = "-env:UserInstallation=file://" + (dir.path() / "profile").string();
  // The same command serves the uncounted first start and the timed passes, so both do identical
  // work.
  std::vector<std::string> peer_argv = {"soffice",      profile, "--headless", "--infilter=writer_pdf_import",
                                        "--convert-to", "docx",  "--outdir",   (dir.path() / "peer").string()};
  for (const auto& page : pages) peer_argv.push_back(page.string());
  // LibreOffice's first start writes its profile: not counted.
  testkit::run_tool(peer_argv, {.seconds = 600});
  double ours = 0;
  double peer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const auto& page : pages) {
      // A new engine for each file, so nothing kept from one document can speed up the next.
      Engine engine;
      const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(page));
      const auto id = engine.open(page.filename().string(), std::nullopt, bytes, std::nullopt);
      // The lambda is called on the spot, and only after id.ok(), because it reads id.value().
      const bool made = id.ok() && [&] {
        const auto docx = export_office(*engine.document(id.value()), OfficeFormat::Docx);
        return docx.ok() && testkit::write_file(dir.path() / (page.stem().string() + ".docx"), *docx);
      }();
      if (!made) {
        state.SkipWithError(("the export of " + page.filename().string() + " failed").c_str());
        return;
      }
    }
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    const auto ran = testkit::run_tool(peer_argv, {.seconds = 600});
    peer += seconds_since(t1);
    // Set anew on each pass, so the report shows how the last one ended.
    state.counters["soffice_finished"] = ran.ok() ? 1 : 0;
  }
  // A file LibreOffice could not convert would flatter its time.
  const auto converted = std::distance(std::filesystem::directory_iterator(dir.path() / "peer"), {});
  // Each run writes the same names, so a complete conversion gives 20 here however many passes
  // were made. A lower number means the peer's time covers less work than ours.
  state.counters["soffice_docx_files"] = static_cast<double>(converted);
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["soffice_s"] = peer / n;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_FirstPagesDocxVersusLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BlankScanVersusPdftoppm(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm")) {
    state.SkipWithError("needs the corpus and pdftoppm");
    return;
  }
  const testkit::ScratchDir dir;
  // Indices 0 to 127 are the peer's pages 1 to 128. The list is built once, outside the timed
  // part.
  std::vector<std::uint64_t> pages(128);
  std::iota(pages.begin(), pages.end(), 0);
  double ours = 0;
  double peer = 0;
  std::size_t blank = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool scanned = with_opened_book([&](Engine& engine, DocumentId id) {
      const auto found = find_blank_pages(engine, id, pages);
      // Kept for the report, so that a change in what the scan finds can be seen next to a change
      // in its speed.
      if (found.ok()) blank = found->size();
      return found.ok();
    });
    ours += seconds_since(t0);
    if (!scanned) {
      state.SkipWithError("the scan failed");
      return;
    }
    const auto t1 = Clock::now();
    // At 72 dpi a page has one pixel for each point, which keeps the peer's drawing work small.
    testkit::run_tool({"pdftoppm", "-r", "72", "-f", "1", "-l", "128", book().string(), (dir.path() / "p").string()});
    peer += seconds_since(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["blank_pages"] = static_cast<double>(blank);
  state.counters["ours_s"] = ours / n;
  state.counters["pdftoppm_s"] = peer / n;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_BlankScanVersusPdftoppm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vl::engine::exporting

// Supplies main, which reads the library's command-line options and runs the benchmarks registered
// above.
BENCHMARK_MAIN();
