// A recognition run over a job: the page's own text checked, the page
// drawn, read and its words placed.
#include "engine/text_recognition.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "base/utf8.hpp"
#include "engine/session.hpp"
#include "render/raster/renderer.hpp"

namespace vl::engine::ocr {

namespace {

bool has_text(render::raster::Renderer& renderer, std::uint64_t page) {
  const render::raster::PageImage answer =
      renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 1, .text_only = true});
  if (!answer.text) return false;
  const std::string& text = answer.text->text();
  for (std::size_t at = 0; at < text.size();) {
    if (!base::utf8::is_white_space(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

}  // namespace

std::uint64_t OcrResult::word_count() const {
  std::uint64_t count = 0;
  for (const PageResult& page : pages) count += page.words.size();
  return count;
}

base::Result<SharedEngine, std::string> EngineSlot::get() {
  std::lock_guard lock(mutex_);
  if (engine_) return engine_;
  auto loaded = load_();
  if (!loaded) return base::err(loaded.error().display());
  engine_ = *loaded;
  return engine_;
}

void EngineSlot::release() {
  std::lock_guard lock(mutex_);
  engine_.reset();
}

base::Result<SharedEngine, std::string> shared_engine() {
  static EngineSlot slot([] { return vl::ocr::Engine::load(); });
  auto engine = slot.get();
  // The slot is made before Tesseract is opened, so at exit Tesseract's own
  // statics (the dictionary cache its recognisers hand their dictionaries
  // back to) would go first and the dictionaries leak. A handler registered
  // once the library is open runs before them.
  static std::once_flag release_at_exit;
  if (engine) std::call_once(release_at_exit, [] { std::atexit([] { slot.release(); }); });
  return engine;
}

bool models_available() { return vl::ocr::find_models().has_value(); }

std::optional<float> scan_resolution(std::span<const std::uint64_t> chosen, const Document& session,
                                     std::uint64_t page) {
  if (std::find(chosen.begin(), chosen.end(), page) == chosen.end()) return std::nullopt;
  std::optional<float> best;
  for (const edit::images::ImageObject& image : session.page_images(page)) {
    if (image.is_form || image.width <= 1 || image.height <= 1) continue;
    const auto& m = image.matrix;
    const double across = image.width / std::max(std::hypot(m[0], m[1]), 0.000001);
    const double down = image.height / std::max(std::hypot(m[2], m[3]), 0.000001);
    const auto resolution = static_cast<float>(std::max(across, down));
    if (!best || resolution > *best) best = resolution;
  }
  return best;
}

float page_scale(float dpi, std::optional<float> scan_resolution) {
  const float clamped = std::isfinite(dpi) ? std::clamp(dpi, kMinDpi, kMaxDpi) : kDefaultDpi;
  const float scale = clamped / 72;
  if (!scan_resolution || !std::isfinite(*scan_resolution)) return scale;
  return std::clamp(*scan_resolution, 1.0f, scale);
}

vl::ocr::PlacedWord place_word(const vl::ocr::Word& word, const render::inspect::PageGeometry& geometry,
                               double pixels_per_point) {
  const auto corner = [&](float u, float v) {
    return geometry.pixel_to_page(u / pixels_per_point, v / pixels_per_point);
  };
  // The baseline's start and end and the top of the first letter, in the
  // image, for text turned clockwise by word.turn.
  struct Corners {
    float start_u, start_v, end_u, end_v, top_u, top_v;
  };
  const Corners k = [&]() -> Corners {
    switch (word.turn) {
      case 90: return {word.left, word.top, word.left, word.bottom, word.right, word.top};
      case 180: return {word.right, word.top, word.left, word.top, word.right, word.bottom};
      case 270: return {word.right, word.bottom, word.right, word.top, word.left, word.bottom};
      default: return {word.left, word.bottom, word.right, word.bottom, word.left, word.top};
    }
  }();
  const auto a = corner(k.start_u, k.start_v);
  const auto b = corner(k.end_u, k.end_v);
  const auto c = corner(k.top_u, k.top_v);
  return {word.text, a, {b.first - a.first, b.second - a.second}, {c.first - a.first, c.second - a.second}};
}

OcrResult recognize_job(const OcrJob& job, const SharedEngine& engine, const KeepGoing& keep_going) {
  render::raster::Renderer renderer(job.bytes, job.render_options);
  OcrResult result;
  const std::size_t n = job.pages.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!keep_going(i, n)) break;
    const std::uint64_t p = job.pages[i];
    if (p >= job.geometry.size()) continue;
    PageResult page{{}, std::nullopt, p, p < job.page_ids.size() ? job.page_ids[p] : cos::ObjectId{}};
    if (job.options.skip_pages_with_text && has_text(renderer, p)) {
      page.error = "the page already contains text";
      result.pages.push_back(std::move(page));
      continue;
    }
    const std::optional<float> scan = p < job.scan_resolutions.size() ? job.scan_resolutions[p] : std::nullopt;
    const render::raster::PageImage image = renderer.render(
        {.page = p, .tag = 0, .region = std::nullopt, .scale = page_scale(job.options.dpi, scan), .text_only = false});
    if (image.error) {
      page.error = *image.error;
      result.pages.push_back(std::move(page));
      continue;
    }
    const render::inspect::PageGeometry& geometry = job.geometry[p];
    const double k = image.width / std::max(static_cast<double>(geometry.width), 0.001);
    bool stopped = false;
    const vl::ocr::RecognizeOptions options{.resolution = static_cast<int>(std::lround(k * 72)), .keep_going = [&] {
                                              stopped = !keep_going(i, n);
                                              return !stopped;
                                            }};
    auto lines = engine->recognize(image.pixels, image.width, image.height, options);
    if (stopped) break;
    if (!lines) {
      page.error = lines.error().display();
    } else {
      for (const vl::ocr::Line& line : *lines) {
        for (const vl::ocr::Word& word : line) page.words.push_back(place_word(word, geometry, k));
      }
    }
    result.pages.push_back(std::move(page));
  }
  keep_going(n, n);
  return result;
}

}  // namespace vl::engine::ocr
