/*
 * Turns a document's destination into a zoom, a fit mode and a point of the page to bring to an
 * offset in the viewport. Each kind of destination handled sets only the parts it gives; the rest
 * of the outcome keeps its defaults. Coordinates pass through usable and then fraction_of_page, so
 * the point is held as fractions of the page as rotated, not in page units.
 */
#include "desktop/canvas/destination_view.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace vl::desktop::canvas {
namespace {

namespace view = render::inspect::view;

// The page's side margin: a point's left edge lands beside it.
constexpr float kLeftOffset = kSideMargin;

// A coordinate below 0 names no point of the page, unless the page's box
// itself reaches there.
std::optional<double> usable(std::optional<float> value, float box_low) {
  // With a box starting at 0, -5 is dropped; with one starting at -20 it is kept. Infinite and NaN
  // values are dropped too.
  if (!value || !std::isfinite(*value) || (*value < 0 && *value < box_low)) return std::nullopt;
  return *value;
}

std::optional<float> as_float(std::optional<double> value) {
  return value ? std::optional(static_cast<float>(*value)) : std::nullopt;
}

}  // namespace

DestinationOutcome destination_outcome(const render::inspect::DestinationView& destination,
                                       const render::inspect::PageGeometry& geometry, std::uint64_t page,
                                       std::uint16_t view_rotation, std::array<float, 2> viewport) {
  DestinationOutcome outcome;
  // The point on the page as shown, each axis only when the destination gives it.
  const auto point = [&](std::optional<float> left, std::optional<float> top) {
    const render::inspect::Rect& box = geometry.page_box;  // normalised
    const auto [u, v] = geometry.fraction_of_page(usable(left, box.x0), usable(top, box.y0), view_rotation);
    return std::pair{as_float(u), as_float(v)};
  };
  const auto aim = [&](std::pair<std::optional<float>, std::optional<float>> at, std::array<float, 2> offset) {
    if (at.first || at.second) outcome.view = DestinationView{page, at.first, at.second, offset};
  };
  if (const auto* xyz = std::get_if<view::Xyz>(&destination)) {
    // A missing, zero, negative or non-finite zoom leaves zoom and fit mode untouched, while the
    // position below still applies.
    if (xyz->zoom && std::isfinite(*xyz->zoom) && *xyz->zoom > 0) {
      outcome.zoom = clamp_zoom(*xyz->zoom);
      outcome.fit = FitMode::None;
    }
    aim(point(xyz->left, xyz->top), {kLeftOffset, 0});
  } else if (std::holds_alternative<view::Fit>(destination)) {
    outcome.fit = FitMode::Page;
  } else if (const auto* fit_h = std::get_if<view::FitH>(&destination)) {
    outcome.fit = FitMode::Width;
    aim({std::nullopt, point(std::nullopt, fit_h->top).second}, {kLeftOffset, 0});
  } else if (const auto* fit_v = std::get_if<view::FitV>(&destination)) {
    outcome.fit = FitMode::Height;
    aim({point(fit_v->left, std::nullopt).first, std::nullopt}, {kLeftOffset, 0});
  } else if (const auto* fit_r = std::get_if<view::FitR>(&destination)) {
    const auto [u0, v0] = point(fit_r->left, fit_r->top);
    const auto [u1, v1] = point(fit_r->right, fit_r->bottom);
    // One unusable side gives up the whole rectangle, leaving zoom, fit mode and view unset.
    if (!u0 || !v0 || !u1 || !v1) return outcome;
    const PageSize shown = rotated_size({geometry.width, geometry.height}, view_rotation);
    const float width = std::abs(*u1 - *u0) * shown.width, height = std::abs(*v1 - *v0) * shown.height;
    if (width >= 1 && height >= 1 && viewport[0] >= 1 && viewport[1] >= 1) {
      // The smaller ratio lets both sides fit. A 300 by 200 rectangle in a 1200 by 600 viewport
      // gives ratios 4 and 3 before kPointScale, so 3 / kPointScale goes to clamp_zoom.
      outcome.zoom = clamp_zoom(std::min(viewport[0] / (width * kPointScale), viewport[1] / (height * kPointScale)));
      outcome.fit = FitMode::None;
    }
    // Also runs when the rectangle is too small for a zoom: its centre is aimed at the middle of
    // the viewport.
    aim({(*u0 + *u1) / 2, (*v0 + *v1) / 2}, {viewport[0] / 2, viewport[1] / 2});
  }
  return outcome;
}

}  // namespace vl::desktop::canvas
