// A page built from the input drawn over a trace device: the input is a
// resources dictionary in PDF syntax, a line "%%CONTENT", then the page's
// content stream. Checks that every run ends with the device balanced.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz/checks.hpp"
#include "fuzz_page.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "interp/trace_device.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto doc = interp::fuzz::document_from_input(data, size);
  if (!doc) return 0;
  const interp::Page& page = *doc->page(0);
  interp::Cache cache;
  interp::Settings settings;
  settings.limits.operators = 200000;
  settings.limits.glyphs = 100000;
  interp::Context context(*doc, page.initial_transform(), {0, 0, page.width, page.height}, cache, settings);
  interp::TraceDevice device;
  interp::draw_page_annotations(page, context, device);
  check(device.depth() == 0);
  return 0;
}
