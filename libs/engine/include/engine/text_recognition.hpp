// Text recognition of pages: a job copied out of a session (page geometry,
// scan resolutions, page object ids, the bytes and render options), run on
// any thread against the process's one ocr::Engine: each chosen page is
// drawn at a resolution taken from the settings and from its own scanned
// images, read, and its words placed in page space. The result touches no
// document; the engine applies it as the edit "Recognize text"
// (Engine::recognize_text), one invisible text layer per page with words.
//
// Thread-safety: a job and its run belong to one thread; shared_engine and
// models_available may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/object_id.hpp"
#include "engine/file_bytes.hpp"
#include "ocr/engine.hpp"
#include "ocr/languages.hpp"
#include "ocr/text_layer.hpp"
#include "render/inspect/page_geometry.hpp"
#include "render/render_options.hpp"

namespace vl::engine {
class Document;
}

namespace vl::engine::ocr {

// The resolutions pages are read at: below 72 dpi words are too small to
// read, above 600 the page image only grows.
inline constexpr float kMinDpi = 72;
inline constexpr float kMaxDpi = 600;
inline constexpr float kDefaultDpi = 300;

struct OcrOptions {
  // A code of ocr::kLanguages: the model the pages are read with.
  std::string language = std::string(vl::ocr::kDefaultLanguage);
  float dpi = kDefaultDpi;
  bool skip_pages_with_text = true;
  bool operator==(const OcrOptions&) const = default;
};

struct OcrJob {
  // One entry per page of the document.
  std::vector<render::inspect::PageGeometry> geometry;
  std::vector<std::optional<float>> scan_resolutions;  // none for pages not chosen
  std::vector<cos::ObjectId> page_ids;
  // 0-based, in processing order.
  std::vector<std::uint64_t> pages;
  OcrOptions options;
  FileBytes bytes;
  render::RenderOptions render_options;
};

// Words, or an error, or neither (nothing found). page_id is the page
// object that was read, so the words are not put on another page that has
// since taken its place.
struct PageResult {
  std::vector<vl::ocr::PlacedWord> words;
  std::optional<std::string> error;
  std::uint64_t page = 0;
  cos::ObjectId page_id;
  bool operator==(const PageResult&) const = default;
};

struct OcrResult {
  std::vector<PageResult> pages;
  std::uint64_t word_count() const;
};

using SharedEngine = std::shared_ptr<const vl::ocr::Engine>;

// The process's engine of the language (a code of ocr::kLanguages, else
// "unsupported language "{code}""), loaded on first use; a failed load's
// display text leaves the slot empty, so the next call tries again (after
// the models were installed, say).
base::Result<SharedEngine, std::string> shared_engine(std::string_view language = vl::ocr::kDefaultLanguage);

// The slot behind shared_engine, over its loader.
class EngineSlot {
 public:
  using Loader = std::function<base::Result<SharedEngine, vl::ocr::Error>()>;
  explicit EngineSlot(Loader load) : load_(std::move(load)) {}
  // Concurrent first callers wait for the one load.
  base::Result<SharedEngine, std::string> get();
  // Drops the engine held; callers still holding it keep it.
  void release();

 private:
  Loader load_;
  std::mutex mutex_;
  SharedEngine engine_;
};

// Whether some model folder holds both files of the language; loads
// nothing.
bool models_available(std::string_view language = vl::ocr::kDefaultLanguage);

// Pixels per point of the page's sharpest image more than 1 pixel wide and
// high; none when the page is not chosen or has no such image.
std::optional<float> scan_resolution(std::span<const std::uint64_t> chosen, const Document& session,
                                     std::uint64_t page);

// Pixels per point a page is drawn at: the dpi clamped to 72..600 (a
// non-finite one is 300) over 72, lowered to the page's own scan
// resolution but never below 1.
float page_scale(float dpi, std::optional<float> scan_resolution);

// The pages are read on engine->workers() threads at once, each with a
// renderer and a recogniser of its own; the results come in job order,
// the same as one thread gives. A step (k, n, "page k of n") follows the
// k-th page of n to get its result, whichever page that is, on those
// threads, never two at once. Once a stop is asked no page is started and
// the pages being read are given up within their page and get no result
// (the caller's stop_requested() tells).
OcrResult recognize_job(const OcrJob& job, const SharedEngine& engine, const base::Progress& progress = {});

// The word's box in page space: (left, bottom), (right, bottom) and
// (left, top) over pixels_per_point through the page's display rotation.
vl::ocr::PlacedWord place_word(const vl::ocr::Word& word, const render::inspect::PageGeometry& geometry,
                               double pixels_per_point);

struct FileOcr {
  OcrResult result;
  // The input with an incremental update adding the text layers, or the
  // input itself when no word was found.
  FileBytes bytes;
};

// The text of a run asked to stop; nothing of it is kept.
inline constexpr std::string_view kCancelled = "cancelled";

// Every page of a file that is not open, in an engine of its own; fails
// with the open error, the read-only reason, "the document could not be
// read", kCancelled, or the apply or save error.
base::Result<FileOcr, std::string> recognize_file(std::string name, FileBytes bytes, const OcrOptions& options,
                                                  const SharedEngine& engine, const base::Progress& progress = {});

}  // namespace vl::engine::ocr
