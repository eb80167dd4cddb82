// A recognition run over a job: for each page, its own text checked, the
// page drawn, read and its words placed, several pages at once.
#include "engine/text_recognition.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/parallel_chunks.hpp"
#include "base/utf8.hpp"
#include "engine/session.hpp"
#include "ocr/languages.hpp"
#include "platform/heap.hpp"
#include "render/raster/renderer.hpp"

namespace vl::engine::ocr {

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

base::Result<SharedEngine, std::string> shared_engine(std::string_view language) {
  const vl::ocr::Language* chosen = vl::ocr::find_language(language);
  if (chosen == nullptr) return base::err("unsupported language \"" + std::string(language) + "\"");
  // One slot a language, each loading its own model when first asked.
  static std::array<std::unique_ptr<EngineSlot>, vl::ocr::kLanguages.size()> slots = [] {
    std::array<std::unique_ptr<EngineSlot>, vl::ocr::kLanguages.size()> made;
    for (std::size_t k = 0; k < made.size(); ++k) {
      made[k] = std::make_unique<EngineSlot>([k] { return vl::ocr::Engine::load(vl::ocr::kLanguages[k].code); });
    }
    return made;
  }();
  auto engine = slots[static_cast<std::size_t>(chosen - vl::ocr::kLanguages.data())]->get();
  // The slots are made before Tesseract is opened, so at exit Tesseract's
  // own statics (the dictionary cache its recognisers hand their
  // dictionaries back to) would go first and the dictionaries leak. A
  // handler registered once the library is open runs before them.
  static std::once_flag release_at_exit;
  if (engine) {
    std::call_once(release_at_exit, [] {
      std::atexit([] {
        for (const std::unique_ptr<EngineSlot>& slot : slots) slot->release();
      });
    });
  }
  return engine;
}

bool models_available(std::string_view language) { return vl::ocr::find_models(language).has_value(); }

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

namespace {

// What the workers of one run share: the hand-out of pages and the
// callbacks, behind one lock.
class RunState {
 public:
  RunState(std::size_t total, const base::Progress& progress) : total_(total), progress_(progress) {}

  // The next position to read; none when every page is handed out or the
  // run stopped.
  std::optional<std::size_t> claim() {
    const std::lock_guard lock(mutex_);
    if (next_ == total_ || !going_locked()) return std::nullopt;
    return next_++;
  }

  // Asked while a page is read: false once a stop was asked.
  bool going() {
    const std::lock_guard lock(mutex_);
    return going_locked();
  }

  void page_done() {
    const std::lock_guard lock(mutex_);
    ++done_;
    progress_.step(done_, total_, "page " + std::to_string(done_) + " of " + std::to_string(total_));
  }

 private:
  bool going_locked() {
    if (!stopped_ && progress_.stop_requested()) stopped_ = true;
    return !stopped_;
  }

  const std::size_t total_;
  const base::Progress& progress_;
  std::mutex mutex_;
  std::size_t next_ = 0;
  std::size_t done_ = 0;
  bool stopped_ = false;
};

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

// The result of position i of the job; none when its page is not in the
// document or it was given up because the run stopped.
std::optional<PageResult> read_page(const OcrJob& job, std::size_t i, render::raster::Renderer& renderer,
                                    const vl::ocr::Engine& engine, RunState& run) {
  const std::uint64_t p = job.pages[i];
  if (p >= job.geometry.size()) return std::nullopt;
  PageResult page{{}, std::nullopt, p, p < job.page_ids.size() ? job.page_ids[p] : cos::ObjectId{}};
  if (job.options.skip_pages_with_text && has_text(renderer, p)) {
    page.error = "the page already contains text";
    return page;
  }
  const std::optional<float> scan = p < job.scan_resolutions.size() ? job.scan_resolutions[p] : std::nullopt;
  render::raster::PageImage image = renderer.render(
      {.page = p, .tag = 0, .region = std::nullopt, .scale = page_scale(job.options.dpi, scan), .text_only = false});
  if (image.error) {
    page.error = *image.error;
    return page;
  }
  const render::inspect::PageGeometry& geometry = job.geometry[p];
  const double k = image.width / std::max(static_cast<double>(geometry.width), 0.001);
  bool stopped = false;
  const vl::ocr::RecognizeOptions options{.resolution = static_cast<int>(std::lround(k * 72)), .keep_going = [&] {
                                            stopped = !run.going();
                                            return !stopped;
                                          }};
  // The pixels go with the image handed over: pages read at once hold
  // only Tesseract's copies.
  auto lines = engine.recognize(std::move(image.pixels), image.width, image.height, options);
  if (stopped) return std::nullopt;
  if (!lines) {
    page.error = lines.error().display();
    return page;
  }
  for (const vl::ocr::Line& line : *lines) {
    for (const vl::ocr::Word& word : line) page.words.push_back(place_word(word, geometry, k));
  }
  return page;
}

}  // namespace

OcrResult recognize_job(const OcrJob& job, const SharedEngine& engine, const base::Progress& progress) {
  const std::size_t n = job.pages.size();
  RunState run(n, progress);
  // One slot per position, so the results keep the job's order however
  // the pages finish.
  std::vector<std::optional<PageResult>> slots(n);
  const std::size_t workers = std::min<std::size_t>(engine->workers(), n);
  // The document is parsed once; a renderer draws on one thread at a
  // time, so each worker draws with a sibling of its own, made when its
  // first page comes.
  const render::raster::Renderer parsed(job.bytes, job.render_options);
  base::for_each_chunk(workers, static_cast<unsigned>(workers), [&](std::size_t) {
    std::optional<render::raster::Renderer> renderer;
    while (const std::optional<std::size_t> i = run.claim()) {
      if (!renderer) renderer.emplace(parsed.sibling());
      std::optional<PageResult> page = read_page(job, *i, *renderer, *engine, run);
      // A page given up is not done; one outside the document is.
      const bool given_up = !page && job.pages[*i] < job.geometry.size();
      slots[*i] = std::move(page);
      if (!given_up) run.page_done();
      // A page's working images and outlines are tens of megabytes, freed
      // into this thread's heap once its words are read; the allocator
      // would keep them resident beside the other recognisers' while the
      // next page is drawn and read.
      platform::return_free_memory();
    }
  });
  OcrResult result;
  for (std::optional<PageResult>& slot : slots) {
    if (slot) result.pages.push_back(std::move(*slot));
  }
  return result;
}

}  // namespace vl::engine::ocr
