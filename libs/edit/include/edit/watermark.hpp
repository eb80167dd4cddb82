// Watermarks (a rotated, translucent text or picture over or under the
// page) and backgrounds (a colour or picture under the page), written as
// page decorations so they can be listed and removed again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cos/document.hpp"
#include "edit/program_content.hpp"

namespace vl::edit {

struct WatermarkOptions {
  // May hold several lines.
  std::string text;
  // Placed instead of the text when present.
  std::optional<PlacedArtwork> image;
  // Of the picture's fitted size.
  double scale = 0.5;
  // Points; 0 fits the text to each page.
  double font_size = 0;
  std::array<double, 3> color{0.6, 0.6, 0.6};
  double opacity = 0.5;
  // Degrees, counter-clockwise.
  double rotation = 45;
  // Shift of the centre from the middle of the displayed page, in points.
  double offset_x = 0;
  double offset_y = 0;
  // Under the page's content instead of over it.
  bool behind = false;
  bool operator==(const WatermarkOptions&) const = default;
};

struct BackgroundOptions {
  // The fill when there is no picture.
  std::array<double, 3> color{1.0, 1.0, 0.85};
  double opacity = 1.0;
  double scale = 1.0;
  std::optional<PlacedArtwork> image;
  bool operator==(const BackgroundOptions&) const = default;
};

// Every check comes before any page changes ("type the watermark text
// first", the undrawable-character message, "invalid watermark
// settings" for an opacity, rotation, size, scale, offset or colour that
// is not a finite number, or a negative size). With replace the pages'
// watermarks go first. A failing page keeps the pages done before it.
Status add_watermark(cos::Document& document, std::span<const std::uint64_t> pages, const WatermarkOptions& options,
                     bool replace);

// Always under the page's content; colours are limited to 0..1 and an
// opacity that is not a number draws opaque.
Status add_background(cos::Document& document, std::span<const std::uint64_t> pages, const BackgroundOptions& options,
                      bool replace);

// The operators placing the artwork, fitted to the page and scaled, turned
// by rotation degrees about its centre, centred on the page's middle plus
// the offset.
std::string artwork_ops(const PlacedArtwork& artwork, double page_width, double page_height, double scale,
                        double rotation, double offset_x, double offset_y);

}  // namespace vl::edit
