// The text-and-image editing tool's hit tests on one crowded page, as the
// tool runs them every frame the pointer moves: 500 images and 5,000 text
// runs mapped to the screen, the image under the pointer (none here, the
// worst case: every box is looked at), the picked image's corners, then
// the paragraph under the pointer with its edges.
#include <benchmark/benchmark.h>

#include <vector>

#include "desktop/canvas/page_overlays.hpp"
#include "tools/edit_text/image_hit.hpp"
#include "tools/edit_text/paragraph_hit.hpp"

namespace vl::desktop::edit_text {
namespace {

constexpr int kImages = 500;
constexpr int kRuns = 5000;

const canvas::PagePlacement kPlacement{{100, 50, 712, 842}, {612, 792}, 0};
const render::inspect::PageGeometry kGeometry{"1", {0, 0, 612, 792}, 612, 792, 0};

// 25 by 20 small pictures over the page.
std::vector<edit::images::ImageObject> page_images() {
  std::vector<edit::images::ImageObject> images(kImages);
  for (int i = 0; i < kImages; ++i) {
    const double x = 10 + (i % 25) * 24.0, y = 10 + (i / 25) * 38.0;
    images[i].rect = {x, y, x + 20, y + 30};
    images[i].width = images[i].height = 64;
  }
  return images;
}

// 100 rows of 50 short runs.
std::vector<render::Rect> text_runs() {
  std::vector<render::Rect> runs;
  runs.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const float x = 6 + (i % 50) * 12.0f, y = 4 + (i / 50) * 7.8f;
    runs.push_back({x, y, x + 10, y + 6});
  }
  return runs;
}

void BM_HitTestCrowdedPage(benchmark::State& state) {
  const std::vector<edit::images::ImageObject> images = page_images();
  const std::vector<render::Rect> runs = text_runs();
  // Above the page's top edge: inside no box.
  const std::array<float, 2> pointer{400, 51};
  std::vector<canvas::Rect> paragraphs(runs.size());
  for (auto _ : state) {
    const std::vector<canvas::Rect> boxes = image_screen_boxes(kPlacement, kGeometry, images);
    benchmark::DoNotOptimize(image_at(boxes, pointer));
    benchmark::DoNotOptimize(drag_start(boxes.back(), pointer));
    for (std::size_t i = 0; i < runs.size(); ++i)
      paragraphs[i] = canvas::pdf_rect_to_screen(kPlacement, kGeometry, runs[i]);
    benchmark::DoNotOptimize(paragraph_hit(paragraphs, pointer, true));
  }
}
BENCHMARK(BM_HitTestCrowdedPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::desktop::edit_text

BENCHMARK_MAIN();
