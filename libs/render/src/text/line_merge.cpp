#include <cmath>

#include "text/text_line.hpp"

namespace vl::render::text::detail {

namespace {

bool mergeable(const TextLine& u, const TextLine& v) {
  const float m = u.height < v.height ? u.height : v.height;
  const float gap = std::fmax(v.box.x0 - u.box.x1, u.box.x0 - v.box.x1);
  const float cu = (u.box.y0 + u.box.y1) / 2;
  const float cv = (v.box.y0 + v.box.y1) / 2;
  return std::fabs(cu - cv) < 0.3f * m && std::fabs(u.height / v.height - 1) < 0.35f && gap < 1.2f * m;
}

}  // namespace

void merge_broken_lines(std::vector<TextLine>& lines) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t a = 0; a < lines.size() && !merged; ++a) {
      for (std::size_t b = 0; b < lines.size(); ++b) {
        if (a == b || !mergeable(lines[a], lines[b])) continue;
        TextLine gone = std::move(lines[b]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b));
        TextLine& t = lines[b < a ? a - 1 : a];
        t.members.insert(t.members.end(), gone.members.begin(), gone.members.end());
        t.box = unite(t.box, gone.box);
        t.height = t.height > gone.height ? t.height : gone.height;
        merged = true;
        break;
      }
    }
  }
}

}  // namespace vl::render::text::detail
