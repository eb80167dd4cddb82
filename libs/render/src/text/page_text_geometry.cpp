// The geometric questions of a page text: highlight boxes, glyphs in a
// rectangle, the glyph nearest to a point.
#include <algorithm>

#include "render/text/page_text.hpp"
#include "text/float_order.hpp"

namespace vl::render::text {

namespace {

Rect unite(const Rect& a, const Rect& b) {
  return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Gathers one rectangle per run of consecutive indices on one line.
class RunMerger {
 public:
  // Only a reference is kept, so the page must outlive the merger.
  explicit RunMerger(const PageText& page) : page_(page) {}

  // False at the first index without a glyph: the walk ends there.
  bool add(std::size_t i) {
    if (i >= page_.size()) return false;
    const std::uint32_t line = page_.lines()[i];
    const Rect& box = page_.glyphs()[i].bbox;
    // A run grows only by the index right after its last. On one line, 3, 4, 6 give two boxes, one
    // for 3 and 4 and one for 6; a repeated or descending index also opens a new run.
    if (!runs_.empty() && runs_.back().line == line && runs_.back().last + 1 == i) {
      runs_.back().last = i;
      runs_.back().box = unite(runs_.back().box, box);
    } else {
      runs_.push_back(Run{i, line, box});
    }
    return true;
  }

  std::vector<Rect> rects() const {
    std::vector<Rect> out;
    out.reserve(runs_.size());
    for (const Run& run : runs_) out.push_back(run.box);
    return out;
  }

 private:
  struct Run {
    std::size_t last;
    std::uint32_t line;
    Rect box;
  };
  const PageText& page_;
  std::vector<Run> runs_;
};

// Distance of v outside [lo, hi]; 0 inside.
float outside(float v, float lo, float hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0;
}

}  // namespace

std::vector<Rect> PageText::selection_rects(std::size_t start, std::size_t end) const {
  RunMerger merger(*this);
  // The body is empty because add does the work inside the condition. An end past the page stops
  // at the first missing glyph, and start >= end gives no boxes.
  for (std::size_t i = start; i < end && merger.add(i); ++i) {
  }
  return merger.rects();
}

std::vector<Rect> PageText::rects_for_glyphs(const std::vector<std::size_t>& indices) const {
  RunMerger merger(*this);
  for (const std::size_t i : indices) {
    if (!merger.add(i)) break;
  }
  return merger.rects();
}

std::vector<std::size_t> PageText::glyphs_in_rect(float x0, float y0, float x1, float y1) const {
  // The corners may come in any order, as from a drag up or to the left.
  const float left = std::min(x0, x1);
  const float right = std::max(x0, x1);
  const float top = std::min(y0, y1);
  const float bottom = std::max(y0, y1);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const Rect& box = glyphs_[i].bbox;
    const float cx = (box.x0 + box.x1) / 2;
    const float cy = (box.y0 + box.y1) / 2;
    // The centre decides, edges included: a glyph merely touched by the rectangle is left out, and
    // one sticking out of it is kept if its centre is inside.
    if (cx >= left && cx <= right && cy >= top && cy <= bottom) out.push_back(i);
  }
  return out;
}

std::optional<std::size_t> PageText::glyph_at(float x, float y) const {
  std::optional<std::size_t> best;
  float best_score = 0;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const Rect& box = glyphs_[i].bbox;
    // Vertical distance counts three times, so a point favours glyphs on its own row: one 10 to
    // the side scores 10 and beats one 4 above, which scores 12. A point inside a box scores 0.
    const float score = outside(x, box.x0, box.x1) + 3 * outside(y, box.y0, box.y1);
    // The first glyph is taken whatever its score, so the result is empty only for a page without
    // glyphs. On equal scores the earlier glyph stays.
    if (!best || detail::total_less(score, best_score)) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

}  // namespace vl::render::text
