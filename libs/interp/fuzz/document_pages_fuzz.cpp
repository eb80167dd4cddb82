// A whole file parsed and its first pages drawn over a trace device, with
// tight limits: loading, fonts, resources and content together.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "interp/trace_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl;
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  auto doc = interp::Document::parse(bytes, std::nullopt);
  if (!doc.ok()) return 0;
  interp::Cache cache;
  interp::Settings settings;
  settings.limits.operators = 200000;
  settings.limits.glyphs = 100000;
  settings.limits.decoded_content = 16 << 20;
  for (std::size_t i = 0; i < std::min<std::size_t>((*doc)->page_count(), 3); ++i) {
    const interp::Page& page = *(*doc)->page(i);
    interp::Context context(**doc, page.initial_transform(), {0, 0, page.width, page.height}, cache, settings);
    interp::TraceDevice device;
    interp::draw_page_annotations(page, context, device);
    if (device.depth() != 0) std::abort();
  }
  return 0;
}
