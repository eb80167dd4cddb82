// One page request: which page, at what scale, whole or one tile, image or
// text, and in which order text is read. Two requests are the same request
// when page, text_only, text_order, region, the bits of scale and tag are
// equal: a NaN scale equals itself and 0.0 and -0.0 differ, so a request is
// a usable key.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "render/text/text_order.hpp"

namespace vl::render::raster {

// A rectangle of output pixels.
struct PixelRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const PixelRect&) const = default;
};

struct RenderRequest {
  std::uint64_t page = 0;  // from 0
  // Chosen by the caller, carried into the answer; part of the identity.
  std::uint64_t tag = 0;
  // Only this tile of the page scaled by scale: top-left at (x, y) pixels.
  std::optional<PixelRect> region;
  float scale = 1;  // output pixels per point (1 is 72 dpi)
  bool text_only = false;
  // With text_only: reading order, or the order the content draws in.
  text::TextOrder text_order = text::TextOrder::Reading;

  bool operator==(const RenderRequest& other) const {
    return page == other.page && text_only == other.text_only && text_order == other.text_order &&
           region == other.region && std::bit_cast<std::uint32_t>(scale) == std::bit_cast<std::uint32_t>(other.scale) &&
           tag == other.tag;
  }
};

struct RenderRequestHash {
  std::size_t operator()(const RenderRequest& request) const;
};

}  // namespace vl::render::raster
