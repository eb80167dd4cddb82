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

std::int64_t widget_rotation(const cos::Document& document, const cos::Resolved<cos::Dictionary>& widget) {
  const cos::Resolved<cos::Dictionary> mk = cos::dictionary(document, widget, names::kMK);
  if (!mk) return 0;
  const std::optional<std::int64_t> r = cos::integer(document, mk, names::kR);
  if (!r) return 0;
  const std::int64_t turned = ((*r % 360) + 360) % 360;
  return turned % 90 == 0 ? turned : 0;
}

}  // namespace vl::forms::detail
