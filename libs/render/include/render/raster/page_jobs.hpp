// What a renderer or a render worker runs for one request: a parse of the
// document, and a job over it. The document's own jobs draw with the
// content interpreter; tests and other back ends bring their own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "render/raster/page_image.hpp"
#include "render/raster/render_request.hpp"
#include "render/render_options.hpp"
#include "render/text/page_text.hpp"

namespace vl::interp {
class Document;
}

namespace vl::render::raster {

using DocumentBytes = base::SharedBytes;

// A parse of the document's bytes. Immutable; read by many workers at once.
class ParsedDocument {
 public:
  virtual ~ParsedDocument() = default;
  virtual std::size_t page_count() const = 0;
  // Whether there is a first page; a parse that finds pages on demand
  // answers without counting them all.
  virtual bool has_pages() const { return page_count() > 0; }
};

// What one thread keeps between jobs over one parse (font faces, colour
// transforms). Used by one thread at a time; it may pass to another
// between jobs when something orders the two (a thread's start or join).
class JobScratch {
 public:
  virtual ~JobScratch() = default;
};

// The warnings of one request, guarded: the job's thread adds, the owner
// takes. Each warning is kept once.
class WarningList {
 public:
  void add(RenderWarning warning);
  std::vector<RenderWarning> take();

 private:
  std::mutex mutex_;
  std::vector<RenderWarning> warnings_;
};

// How long one page may take before it is given up: the render service
// abandons a job past it, the synchronous renderer stops its own there.
inline constexpr std::chrono::milliseconds kJobTimeLimit{20'000};

// What a job is run with besides its parse and request.
struct JobControl {
  RenderOptions options;
  // Set when the request was dropped or abandoned; null: never.
  std::shared_ptr<const std::atomic<bool>> cancel;
  // Null: warnings are not kept.
  std::shared_ptr<WarningList> warnings;
  // Past it the job stops as if cancelled; none: no deadline.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // Set when the request is a band of a whole page (a tile at the page's
  // layout): its image, which must be exactly those rows of the page's or
  // the outcome says it is not, is drawn straight into these bytes (the
  // band's rows of the page's image) and the outcome's pixels stay empty.
  std::optional<std::span<std::uint8_t>> band;
};

// The result of one job.
struct JobOutcome {
  struct Success {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const text::PageText> text;
    // A band met content it cannot draw as the whole page does; the
    // pixels are not to be used.
    bool band_unsound = false;
  };
  struct Failure {
    std::string message;
    // An internal failure caught while drawing or extracting: the parse it
    // ran on is not used again.
    bool crashed = false;
    // A scale the page cannot be drawn at: the largest it can.
    std::optional<float> largest_scale;
  };
  std::variant<Success, Failure> result;

  static JobOutcome failure(std::string message, bool crashed = false) {
    return JobOutcome{Failure{std::move(message), crashed, std::nullopt}};
  }
  const Failure* failed() const { return std::get_if<Failure>(&result); }
};

// The image of a whole-page request as these jobs draw it: its size and
// the scale it is drawn at. A tile request at that scale, the full width
// and some of the rows, draws those rows byte for byte as the whole page
// does, so that a large page can be drawn in bands by several workers.
struct BandLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float scale = 1;
  // The most rows one band may hold.
  std::uint32_t max_rows = 0;
};

class PageJobs {
 public:
  virtual ~PageJobs() = default;
  // Null when the bytes cannot be parsed (internal failures included).
  virtual std::shared_ptr<const ParsedDocument> parse(const DocumentBytes& bytes,
                                                      const std::string* password) const = 0;
  // A parse the content interpreter already made of the same bytes, as
  // this kind of job reads it; null when these jobs do not draw with the
  // interpreter (they parse for themselves).
  virtual std::shared_ptr<const ParsedDocument> adopt(std::shared_ptr<const interp::Document> document) const;
  virtual std::unique_ptr<JobScratch> scratch() const = 0;
  // None when the request is not a whole-page image, when it would fail,
  // or when these jobs cannot draw it in bands.
  virtual std::optional<BandLayout> band_layout(const ParsedDocument& document, const RenderOptions& options,
                                                const RenderRequest& request) const;
  // Runs one request; internal failures become crashed failures.
  virtual JobOutcome run(const ParsedDocument& document, JobScratch& scratch, const JobControl& control,
                         const RenderRequest& request) const = 0;
};

// The jobs of a PDF document: parsed by the content interpreter, drawn by
// the renderer device, text from the glyph capture. Stateless and shared.
std::shared_ptr<const PageJobs> document_page_jobs();

// The caught failure's own text when it carries one, else "unknown panic".
std::string failure_message(const std::exception_ptr& failure);

}  // namespace vl::render::raster
