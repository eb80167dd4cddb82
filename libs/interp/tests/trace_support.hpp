// Running pages of built PDFs into a trace device.
#pragma once

#include <string>
#include <vector>

#include "interp/cache.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "interp/trace_device.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::interp::test {

struct Traced {
  std::string text;
  std::vector<Warning> warnings;
  bool balanced = true;
};

// Page index of doc drawn (content and annotations) at scale 1 with the y
// axis down, as a renderer would.
inline Traced trace_page(const Document& doc, std::size_t index = 0, Settings settings = {}) {
  Traced out;
  const Page& page = *doc.page(index);
  Cache cache;
  settings.warnings = [&out](const Warning& w) { out.warnings.push_back(w); };
  Context context(doc, page.initial_transform(), cos::Rect{0, 0, page.width, page.height}, cache, settings);
  TraceDevice device;
  draw_page_annotations(page, context, device);
  out.text = device.text();
  out.balanced = device.depth() == 0 && device.enabled();
  return out;
}

// A one-page document of 200 x 200 points with content and extra page
// entries, traced.
inline Traced trace_content(std::string_view content, std::string_view extra = "/MediaBox [0 0 200 200]") {
  testkit::PdfBuilder builder;
  builder.add_page(content, extra);
  return trace_page(*builder.document());
}

}  // namespace vl::interp::test
