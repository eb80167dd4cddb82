// Decoding speed of the CCITT fax images of the corpus, in MB of decoded
// bits per second, and pdfimages extracting the same images (process,
// parsing and PBM writing included: the peer's whole path to the bits) in
// the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/pdf_images.hpp"
#include "imaging/ccitt.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::imaging {

namespace {

// One corpus image with what decoding it needs. decoded_bytes is the size of the decoded rows, the
// amount both speeds are measured against.
struct FaxImage {
  testkit::CorpusFile file;
  fixtures::PdfImage image;
  CcittParams params;
  std::size_t decoded_bytes = 0;
};

// A key that is absent or has the wrong type takes the default the PDF standard gives for
// CCITTFaxDecode, such as 1728 columns. A real number like 1728.0 is no integer here and also
// falls back.
CcittParams params_of(const nlohmann::json& dict) {
  CcittParams p;
  const auto integer = [&](const char* key, std::int64_t fallback) {
    const nlohmann::json* v = fixtures::decode_parm(dict, key);
    return v != nullptr && v->is_number_integer() ? v->get<std::int64_t>() : fallback;
  };
  const auto flag = [&](const char* key, bool fallback) {
    const nlohmann::json* v = fixtures::decode_parm(dict, key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
  };
  p.k = static_cast<std::int32_t>(integer("/K", 0));
  p.columns = static_cast<std::uint32_t>(integer("/Columns", 1728));
  p.rows = static_cast<std::uint32_t>(integer("/Rows", 0));
  p.end_of_line = flag("/EndOfLine", false);
  p.encoded_byte_align = flag("/EncodedByteAlign", false);
  p.end_of_block = flag("/EndOfBlock", true);
  p.black_is_1 = flag("/BlackIs1", false);
  return p;
}

const std::vector<FaxImage>& fax_images() {
  // Built once, on the first call, and unchanged afterwards. The benchmarks rely on this, as they
  // identify an image by its index in the list.
  static const std::vector<FaxImage> images = [] {
    std::vector<FaxImage> out;
    for (const auto& file : testkit::corpus_manifest()) {
      if (!file.has_kind("ccitt")) continue;
      for (auto& image : fixtures::list_images(file)) {
        if (fixtures::single_filter(image.dict) != "CCITTFaxDecode") continue;
        FaxImage f{file, image, params_of(image.dict), 0};
        // This trial decode does two jobs: images that fail to decode are left out of the
        // measurements, and the others get their decoded size.
        const auto decoded = decode_ccitt(f.image.data, f.params);
        if (!decoded.ok()) continue;
        f.decoded_bytes = decoded.value().image.rows.size();
        out.push_back(std::move(f));
      }
    }
    return out;
  }();
  return images;
}

void BM_CcittDecode(benchmark::State& state) {
  const auto& images = fax_images();
  // The argument is an index into fax_images(), checked before it is used to subscript the list.
  if (static_cast<std::size_t>(state.range(0)) >= images.size()) {
    state.SkipWithError("no such corpus image");
    return;
  }
  const FaxImage& f = images[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(f.file.name + " #" + std::to_string(f.image.index) + " " + std::to_string(f.image.width) + "x" +
                 std::to_string(f.image.height));
  // DoNotOptimize keeps the compiler from dropping a decode whose result nothing reads.
  for (auto _ : state) benchmark::DoNotOptimize(decode_ccitt(f.image.data, f.params));
  // Set after the loop, when the iteration count is final. It counts decoded bytes, not compressed
  // input, so the rate can be compared with the table printed later.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.decoded_bytes));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median of five runs.
template <typename F>
double median_seconds(F run) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(seconds_since(start));
  }
  std::sort(times.begin(), times.end());
  // Index 2 is the middle of five sorted times, so one slow run does no harm: 10, 11, 12, 13 and
  // 90 ms give 12 ms. A different number of runs needs a different index.
  return times[2];
}

// Our decode against `pdfimages -f p -l p` writing the page's images as
// netpbm, image by image.
void compare_with_pdfimages() {
  std::printf("\n%-40s %12s %12s %12s %8s\n", "image", "MB decoded", "ours MB/s", "pdfimages", "ratio");
  double ours_total = 0, peer_total = 0, bytes_total = 0;
  for (const FaxImage& f : fax_images()) {
    fixtures::TempFolder folder;
    const double ours = median_seconds([&] { benchmark::DoNotOptimize(decode_ccitt(f.image.data, f.params)); });
    const std::string page = std::to_string(f.image.page);
    const double peer = median_seconds([&] {
      // The page range is the narrowest choice used here, so the time covers every image pdfimages
      // extracts from that page, while the MB figure counts this image alone.
      testkit::run_tool({"pdfimages", "-f", page, "-l", page, f.file.path.string(), (folder.path() / "img").string()});
    });
    const double mb = static_cast<double>(f.decoded_bytes) / 1e6;
    // A ratio above 1 means that our decoder is faster. For 2 MB, 0.01 s against 0.05 s prints
    // 200.0, 40.0 and 5.0.
    std::printf("%-40s %12.2f %12.1f %12.1f %8.1f\n",
                (f.file.name.substr(0, 28) + " #" + std::to_string(f.image.index)).c_str(), mb, mb / ours, mb / peer,
                peer / ours);
    // Totals divide summed bytes by summed medians, so long decodes weigh more than they would in
    // a mean of the rates.
    ours_total += ours;
    peer_total += peer;
    bytes_total += mb;
  }
  // With no usable image the sums are 0, and the summary is left out rather than dividing by zero.
  if (ours_total > 0)
    std::printf("all %zu images: ours %.1f MB/s, pdfimages %.1f MB/s, pdfimages takes %.1f times as long\n",
                fax_images().size(), bytes_total / ours_total, bytes_total / peer_total, peer_total / ours_total);
}

}  // namespace

int run_benchmarks(int argc, char** argv) {
  // Initialize takes the flags it knows out of argv, so it must come before the check for
  // unrecognised ones. A mistyped flag then ends the run before any image is decoded.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Each image becomes a benchmark of the same name, told apart by its index argument.
  // Registration has to be done before RunSpecifiedBenchmarks.
  for (std::size_t i = 0; i < fax_images().size(); ++i)
    benchmark::RegisterBenchmark("BM_CcittDecode", BM_CcittDecode)
        ->Arg(static_cast<std::int64_t>(i))
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs whatever benchmarks a filter flag selected, since it goes over the whole image list
  // itself.
  compare_with_pdfimages();
  return 0;
}

}  // namespace vl::imaging

int main(int argc, char** argv) { return vl::imaging::run_benchmarks(argc, argv); }
