// The exclusion clip: what follows is painted only outside the areas.
#include "redact/interp/filter.hpp"

namespace vl::redact::interp {
namespace {

// The box is grown so its own edges never fall under the clip's border.
constexpr double kGrowth = 10;

void polygon(std::vector<content::Operation>& out, const content::Matrix& inverse,
             std::initializer_list<std::pair<double, double>> corners) {
  bool first = true;
  for (const auto& [x, y] : corners) {
    const auto [ux, uy] = inverse.apply(x, y);
    out.emplace_back(first ? "m" : "l", std::vector<cos::Object>{content::number(ux), content::number(uy)});
    first = false;
  }
  out.emplace_back("h", std::vector<cos::Object>{});
}

}  // namespace

std::optional<std::vector<content::Operation>> exclusion_clip(std::span<const cos::Rect> areas,
                                                              const content::Matrix& ctm, const cos::Rect& box) {
  const std::optional<content::Matrix> inverse = ctm.invert();
  if (!inverse) return std::nullopt;
  const cos::Rect g{box.x0 - kGrowth, box.y0 - kGrowth, box.x1 + kGrowth, box.y1 + kGrowth};
  std::vector<content::Operation> out;
  for (const cos::Rect& a : areas) {
    if (!a.overlaps(box, 0)) continue;
    polygon(out, *inverse, {{g.x0, g.y0}, {g.x1, g.y0}, {g.x1, g.y1}, {g.x0, g.y1}});
    polygon(out, *inverse, {{a.x0, a.y0}, {a.x0, a.y1}, {a.x1, a.y1}, {a.x1, a.y0}});
    out.emplace_back("W*", std::vector<cos::Object>{});
    out.emplace_back("n", std::vector<cos::Object>{});
  }
  return out;
}

}  // namespace vl::redact::interp
