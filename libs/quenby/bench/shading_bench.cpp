// Shadings of each type filling a letter-size page at 150 dpi (and a mesh
// in one corner of it), built here: ours rendered in process (parse
// included), mutool draw timed on the same file as a whole process to raw
// PAM, and on the same page without the shading, so that the difference is
// its drawing alone. Counters: mutool's medians and our time over mutool's
// drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "interp/document.hpp"
#include "quenby/render.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::quenby {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDpi = 150;
constexpr int kPeerRuns = 5;
constexpr const char* kMediaBox = "/MediaBox [0 0 612 792]";

// Big-endian 16-bit values, as mesh data with 16 bits a coordinate or
// component.
void put16(std::string& out, double v, double low, double high) {
  const auto q = static_cast<std::uint32_t>(std::clamp((v - low) / (high - low), 0.0, 1.0) * 65535 + 0.5);
  out.push_back(static_cast<char>(q >> 8));
  out.push_back(static_cast<char>(q & 0xff));
}

// A colour that changes smoothly over the page.
std::array<double, 3> colour_at(double x, double y) {
  return {0.5 + 0.5 * std::sin(x / 90), 0.5 + 0.5 * std::cos(y / 70), 0.5 + 0.5 * std::sin((x + y) / 150)};
}

constexpr const char* kMeshHead =
    "/ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 16 /Decode [0 612 0 792 0 1 0 1 0 1]";

void put_vertex(std::string& out, double x, double y) {
  put16(out, x, 0, 612);
  put16(out, y, 0, 792);
  for (const double c : colour_at(x, y)) put16(out, c, 0, 1);
}

// Free-form triangles (two a cell) or a lattice over a 24 × 32 grid.
std::string triangle_data(bool lattice) {
  constexpr int kColumns = 24, kRows = 32;
  std::string out;
  const auto x = [](int i) { return 612.0 * i / kColumns; };
  const auto y = [](int j) { return 792.0 * j / kRows; };
  if (lattice) {
    for (int j = 0; j <= kRows; ++j) {
      for (int i = 0; i <= kColumns; ++i) put_vertex(out, x(i), y(j));
    }
    return out;
  }
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kColumns; ++i) {
      for (const auto& [a, b] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
        out.push_back(0);  // flag: a new triangle each time
        put_vertex(out, x(i + a), y(j + b));
      }
    }
  }
  return out;
}

// Coons (12 points) or tensor (16 points) patches over a 6 × 8 grid, their
// inner edges bowed so that the patches are curved.
std::string patch_data(bool tensor) {
  constexpr int kColumns = 6, kRows = 8;
  const double w = 612.0 / kColumns, h = 792.0 / kRows;
  std::string out;
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kColumns; ++i) {
      const double x0 = w * i, y0 = h * j;
      // p[a][b]: a across, b up, bowed inward by a sixth of a cell.
      const auto point = [&](int a, int b) {
        const double bow = (a == 1 || a == 2) && (b == 1 || b == 2) ? 0 : ((a + b) % 2 ? w / 6 : -w / 6);
        return std::pair{x0 + w * a / 3 + ((b == 1 || b == 2) ? bow : 0), y0 + h * b / 3};
      };
      out.push_back(0);
      const std::vector<std::pair<int, int>> boundary{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                                      {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
      for (const auto& [a, b] : boundary) {
        const auto [px, py] = point(a, b);
        put16(out, px, 0, 612);
        put16(out, py, 0, 792);
      }
      if (tensor) {
        for (const auto& [a, b] : {std::pair{1, 1}, {1, 2}, {2, 2}, {2, 1}}) {
          const auto [px, py] = point(a, b);
          put16(out, px, 0, 612);
          put16(out, py, 0, 792);
        }
      }
      for (const auto& [a, b] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
        for (const double c : colour_at(x0 + w * a, y0 + h * b)) put16(out, c, 0, 1);
      }
    }
  }
  return out;
}

// A page painted by one shading of the type (0: none, the peer's floor).
base::SharedBytes shading_page(int type) {
  testkit::PdfBuilder builder;
  std::string shading;
  std::string data;
  switch (type) {
    case 1: {
      // A sampled CMYK function of (x, y) on a 16 × 16 grid, as print
      // producers write them.
      std::string samples;
      for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
          for (const int v : {i * 16, j * 16, (i * j) % 256, 32}) samples.push_back(static_cast<char>(v));
        }
      }
      const auto f = builder.add_stream(
          "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Size [16 16] /BitsPerSample 8 >>", samples);
      shading = "<< /ShadingType 1 /ColorSpace /DeviceCMYK /Matrix [612 0 0 792 0 0] /Function " +
                std::to_string(f.number) + " 0 R >>";
      break;
    }
    case 2:
    case 3: {
      const std::string stops =
          "<< /FunctionType 3 /Domain [0 1] /Bounds [0.4] /Encode [0 1 0 1] /Functions ["
          "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 1 0] /N 1 >> "
          "<< /FunctionType 2 /Domain [0 1] /C0 [0 0.5 1] /C1 [0 0 0.3] /N 2 >>] >>";
      shading = type == 2 ? "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 100 560 700] /Extend [true true] "
                            "/Function " +
                                stops + " >>"
                          : "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [250 350 10 306 396 420] "
                            "/Extend [true true] /Function " +
                                stops + " >>";
      break;
    }
    case 4:
    case 8:
      shading = std::string("<< /ShadingType 4 /BitsPerFlag 8 ") + kMeshHead + " >>";
      data = triangle_data(false);
      break;
    case 5:
      shading = std::string("<< /ShadingType 5 /VerticesPerRow 25 ") + kMeshHead + " >>";
      data = triangle_data(true);
      break;
    case 6:
    case 7:
      shading = "<< /ShadingType " + std::to_string(type) + " /BitsPerFlag 8 " + kMeshHead + " >>";
      data = patch_data(type == 7);
      break;
    default: break;
  }
  if (shading.empty()) {
    builder.add_page("", kMediaBox);
    return builder.bytes();
  }
  const auto s = data.empty() ? builder.add(shading) : builder.add_stream(shading, data);
  // Type 8: the free-form mesh shrunk into a corner, a sixteenth of the
  // page, which sh still clips to the whole page.
  builder.add_page(type == 8 ? "0.25 0 0 0.25 0 0 cm /S sh" : "/S sh",
                   std::string(kMediaBox) + " /Resources << /Shading << /S " + std::to_string(s.number) + " 0 R >> >>");
  return builder.bytes();
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// mutool draw on the file as a whole process, raw PAM out: the median of
// a few runs; 0 when it fails.
double mutool_ms(base::ByteSpan bytes, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string pdf = (dir / (name + ".pdf")).string();
  const std::string pam = (dir / (name + ".pam")).string();
  std::ofstream(pdf, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::vector<double> runs;
  for (int i = 0; i < kPeerRuns; ++i) {
    const auto start = Clock::now();
    const testkit::ProcessResult r = testkit::run_tool({"mutool", "draw", "-q", "-r", "150", "-o", pam, pdf, "1"});
    if (!r.ok()) return 0;
    runs.push_back(ms_since(start));
  }
  std::filesystem::remove(pdf);
  std::filesystem::remove(pam);
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void BM_Shading(benchmark::State& state, int type) {
  const base::SharedBytes bytes = shading_page(type);
  std::vector<std::uint8_t> pixels;
  std::vector<double> ours;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto doc = interp::Document::parse(bytes, std::nullopt);
    const interp::Page* page = doc.ok() ? (*doc)->page(0) : nullptr;
    if (!page) {
      state.SkipWithError("the fixture does not parse");
      return;
    }
    RenderSettings settings;
    settings.x_scale = settings.y_scale = static_cast<float>(kDpi / 72);
    settings.background = {1, 1, 1, 1};
    const auto [w, h] = page_pixel_size(*page, settings);
    pixels.resize(std::size_t{w} * h * 4);
    InterpreterCache cache;
    render(**doc, *page, cache, {}, settings, pixels);
    benchmark::DoNotOptimize(pixels.data());
    ours.push_back(ms_since(start));
  }
  if (type == 0 || !testkit::tool_available("mutool")) return;
  const std::string name = "vellarin-shading-bench-" + std::to_string(type);
  const double peer = mutool_ms(*bytes, name);
  const double floor = mutool_ms(*shading_page(0), name + "-blank");
  std::sort(ours.begin(), ours.end());
  state.counters["mutool_ms"] = peer;
  state.counters["mutool_blank_ms"] = floor;
  // Ours over mutool's drawing of the shading (its time less the blank page's).
  state.counters["ours_over_mutool_drawing"] = peer > floor ? ours[ours.size() / 2] / (peer - floor) : 0;
}

}  // namespace
}  // namespace vl::quenby

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Type 0: the same page without a shading, our floor.
  const char* names[] = {"none",    "function", "axial",  "radial",         "free_form",
                         "lattice", "coons",    "tensor", "free_form_small"};
  for (int type = 0; type <= 8; ++type) {
    benchmark::RegisterBenchmark((std::string("Shading/type") + std::to_string(type) + "_" + names[type]).c_str(),
                                 vl::quenby::BM_Shading, type)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
