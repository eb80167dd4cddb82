// New documents and image export next to peer programs in the same run:
// 100 JPEG photos into one PDF against `mutool create` (one %%Image page
// per photo, both passing the data through), and every image of corpus
// files exported against `pdfimages -all`. Counters give our time, the
// peer's and their ratio, and this process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "create/extract.hpp"
#include "create/images.hpp"
#include "testkit/corpus.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace {

using namespace vl;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark runs our code and then the peer inside the same iteration, adds their seconds to
// separate totals, and turns the totals into counters after the loop. The photos and page scripts
// are made before the loop, so neither total includes them. Our side runs in this process, while
// the peer runs as a program of its own, so its time includes starting up. The time the framework
// reports for an iteration covers both sides together; only the counters tell them apart.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whole files in one read each, as the tools read them.
base::ByteVec read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  base::ByteVec bytes(fs::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void write_whole(const fs::path& path, base::ByteSpan bytes) {
  // The stream is a temporary that closes at the end of this statement, so the data has left its
  // buffer before a caller reads the clock.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark that
  // never falls: a benchmark run later in the same process also reports the peaks of earlier ones.
  // Child processes are not included.
  return usage.ru_maxrss / 1024.0;
}

void BM_HundredJpegsVersusMutoolCreate(benchmark::State& state) {
  if (!testkit::tool_available("mutool")) {
    state.SkipWithError("mutool is not installed");
    return;
  }
  testkit::ScratchDir dir;
  testkit::JpegSpec spec;
  spec.width = 1600;
  spec.height = 1200;
  spec.jfif_marker = true;
  std::vector<std::string> page_scripts;
  for (int i = 0; i < 100; ++i) {
    // The photo number shifts the red ramp, so neighbouring photos differ. The sum wraps at 256: x
    // 250 in photo 10 gives 260, stored as 4.
    auto jpeg = testkit::make_jpeg(spec, [i](std::uint32_t y, std::uint8_t* row) {
      for (std::uint32_t x = 0; x < 1600; ++x)
        row[x * 3] = std::uint8_t(x + i), row[x * 3 + 1] = std::uint8_t(y), row[x * 3 + 2] = 90;
    });
    const fs::path photo = dir / ("photo-" + std::to_string(i) + ".jpg");
    testkit::write_file(photo, jpeg);
    const fs::path script = dir / ("page-" + std::to_string(i) + ".txt");
    // The cm operator stretches the unit square an image is drawn in over the whole 1600 by 1200
    // page.
    std::ofstream(script) << "%%MediaBox 0 0 1600 1200\n%%Image Im0 " << photo.string()
                          << "\nq 1600 0 0 1200 0 0 cm /Im0 Do Q\n";
    page_scripts.push_back(script.string());
  }
  double ours = 0, theirs = 0, build = 0, save = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    std::vector<base::ByteVec> bytes;
    std::vector<create::InputFile> files;
    for (int i = 0; i < 100; ++i) bytes.push_back(read_whole(dir / ("photo-" + std::to_string(i) + ".jpg")));
    // Each InputFile only views its bytes, so the vector filled above has to stay alive and
    // unchanged until the document is built.
    for (int i = 0; i < 100; ++i) files.push_back({"photo-" + std::to_string(i) + ".jpg", bytes[i]});
    auto made = Clock::now();
    // Build time starts after the reads; reading and the final write count only in the overall
    // time.
    auto doc = create::from_images_native_dpi(files);
    build += seconds_since(made);
    auto saving = Clock::now();
    auto saved = doc.value().save(cos::SaveOptions{});
    save += seconds_since(saving);
    write_whole(dir / "ours.pdf", saved.value().bytes);
    ours += seconds_since(start);

    // The argument list is put together before the clock restarts, so it costs the peer nothing.
    std::vector<std::string> argv = {"mutool", "create", "-o", (dir / "theirs.pdf").string()};
    argv.insert(argv.end(), page_scripts.begin(), page_scripts.end());
    start = Clock::now();
    testkit::run_tool(argv);
    theirs += seconds_since(start);
  }
  state.counters["vellarin_s"] = ours / state.iterations();
  state.counters["build_s"] = build / state.iterations();
  state.counters["save_s"] = save / state.iterations();
  state.counters["mutool_s"] = theirs / state.iterations();
  // Below 1 means we are faster: 1.5 s against 3 s gives 0.5. The totals can be divided directly
  // because both cover the same iterations, and the floor keeps the divisor above zero.
  state.counters["ratio"] = ours / std::max(theirs, 1e-9);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_HundredJpegsVersusMutoolCreate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportAllImagesVersusPdfimages(benchmark::State& state, const char* name) {
  const fs::path pdf = testkit::corpus_dir() / name;
  if (!fs::exists(pdf) || !testkit::tool_available("pdfimages")) {
    state.SkipWithError("no corpus file or no pdfimages");
    return;
  }
  testkit::ScratchDir dir;
  double ours = 0, theirs = 0;
  std::size_t images = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(read_whole(pdf));
    auto doc = cos::Document::load(bytes);
    // Lists indexes 0 to 9999 instead of asking for the page count; pages past that would not be
    // exported.
    std::vector<std::uint32_t> pages(10000);
    for (std::uint32_t i = 0; i < pages.size(); ++i) pages[i] = i;
    auto result = create::extract::export_page_images(doc.value(), pages, 1);
    for (const auto& image : result.images)
      write_whole(dir / (std::to_string(image.id.number) + "." + std::string(image.file.extension)), image.file.bytes);
    // Overwritten in each iteration, so the counter is the number exported in one pass, without
    // the failures.
    images = result.images.size();
    ours += seconds_since(start);
    start = Clock::now();
    testkit::run_tool({"pdfimages", "-all", pdf.string(), (dir / "p").string()});
    theirs += seconds_since(start);
  }
  state.counters["images"] = static_cast<double>(images);
  state.counters["vellarin_s"] = ours / state.iterations();
  state.counters["pdfimages_s"] = theirs / state.iterations();
  state.counters["ratio"] = ours / std::max(theirs, 1e-9);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK_CAPTURE(BM_ExportAllImagesVersusPdfimages, freeculture, "pdfjs__freeculture.pdf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportAllImagesVersusPdfimages, veraPDFHiRes, "opf__veraPDFHiRes.pdf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
