#include <cmath>

#include "cos/names.hpp"
#include "reader_detail.hpp"

namespace vl::forms::detail {

namespace names = cos::names;

std::array<double, 4> widget_rect(const cos::Document& document, const cos::Resolved<cos::Dictionary>& widget) {
  const std::optional<std::vector<double>> n = cos::numbers(document, widget, names::kRect);
  // An infinite or NaN corner would reach content as "inf" or "nan".
  if (!n || n->size() != 4) return {};
  for (const double v : *n) {
    if (!std::isfinite(v)) return {};
  }
  const auto [x0, x1] = std::minmax((*n)[0], (*n)[2]);
  const auto [y0, y1] = std::minmax((*n)[1], (*n)[3]);
  return {x0, y0, x1, y1};
}

}  // namespace vl::forms::detail
