// render::raster::Renderer: answers page requests on the caller's own
// thread (batch work, the command line, one-off pages). The bytes are
// parsed once and the job scratch (loaded fonts, colour transforms, glyph
// outlines and masks, each within its bound) kept from one request to the
// next; a request that crashes is still answered, and the next one runs on
// a fresh parse and scratch. A page gets the render service's time limit:
// the job stops there and the page is answered as having taken too long.
// Failures are answers, never errors.
//
// Thread-safety: one thread at a time (render may replace the parse).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "render/raster/page_image.hpp"
#include "render/raster/page_jobs.hpp"
#include "render/raster/render_request.hpp"
#include "render/render_options.hpp"

namespace vl::render::raster {

class Renderer {
 public:
  // With the document's own page jobs.
  Renderer(DocumentBytes bytes, RenderOptions options);
  // Starting from the content interpreter's parse of the same bytes with
  // the same password; a null parse: the bytes are parsed here.
  Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const interp::Document> parsed);
  Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const PageJobs> jobs,
           std::chrono::milliseconds time_limit = kJobTimeLimit);

  PageImage render(const RenderRequest& request);
  // The pages of the parse; 0 when the bytes could not be parsed.
  std::size_t page_count() const;
  // page_count() > 0, found without counting every page.
  bool has_pages() const;
  // Another renderer over this one's parse, which many read at once, with
  // a scratch of its own: for another thread.
  Renderer sibling() const;

 private:
  Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const PageJobs> jobs,
           std::chrono::milliseconds time_limit, std::shared_ptr<const ParsedDocument> parse);

  DocumentBytes bytes_;
  RenderOptions options_;
  std::shared_ptr<const PageJobs> jobs_;
  std::chrono::milliseconds time_limit_;
  std::shared_ptr<const ParsedDocument> parse_;  // null: could not be parsed
  std::unique_ptr<JobScratch> scratch_;          // made at the first request
};

}  // namespace vl::render::raster
