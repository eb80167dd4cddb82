// Gathering lines into blocks and ordering the blocks, both without
// comparing every block with every other: a page of thousands of one-line
// blocks would cost millions of tests. Each step looks only where a match
// can stand and applies the full test there, so the results are those of
// scanning every block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <utility>

#include "text/float_order.hpp"
#include "text/text_block.hpp"

namespace vl::render::text::detail {

namespace {

float width(const Rect& r) { return r.x1 - r.x0; }
float height(const Rect& r) { return r.y1 - r.y0; }

bool joins(const TextLine& line, const TextBlock& block, const TextLine& q) {
  const float gap = line.box.y0 - q.box.y1;
  if (!(gap > -0.5f * q.height && gap < 1.1f * std::max(q.height, line.height))) return false;
  const float overlap = std::min(line.box.x1, block.box.x1) - std::max(line.box.x0, block.box.x0);
  if (!(overlap > 0.3f * std::max(std::min(width(line.box), width(block.box)), 1.0f))) return false;
  return std::fabs(q.height / line.height - 1) < 0.6f;
}

bool reads_before(const Rect& c, const Rect& t) {
  if (!(c.x1 <= t.x0 + 1)) return false;
  const float overlap = std::min(c.y1, t.y1) - std::max(c.y0, t.y0);
  return overlap > 0.5f * std::min(height(c), height(t));
}

// Where the last line q of a block must end for a line of top y0 and
// height h (finite, at least 0.1) to join: the height test keeps q's height
// below 1.61 h, so the gap test keeps y1(q) within (y0 - 1.78 h, y0 + 0.81 h).
// The window is wider by a margin that covers rounding.
std::pair<double, double> join_window(const TextLine& line) {
  const double y0 = line.box.y0;
  const double h = line.height;
  const double slack = 1e-9 * std::fabs(y0);
  return {y0 - 2 * h - slack, y0 + h + slack};
}

}  // namespace

std::vector<TextBlock> build_blocks(const std::vector<TextLine>& lines, const std::vector<std::size_t>& by_top) {
  std::vector<TextBlock> blocks;
  // Blocks that can still take a line, by the bottom of their last line. A
  // line with a non-finite top or height, or a last line with a non-finite
  // bottom or height, never passes the gap and height tests.
  std::set<std::pair<double, std::size_t>> open;
  for (const std::size_t v : by_top) {
    const TextLine& line = lines[v];
    std::size_t target = blocks.size();
    if (std::isfinite(line.box.y0) && std::isfinite(line.height)) {
      const auto [low, high] = join_window(line);
      for (auto it = open.lower_bound({low, 0}); it != open.end() && it->first <= high; ++it) {
        const TextBlock& block = blocks[it->second];
        if (it->second < target && joins(line, block, lines[block.lines.back()])) target = it->second;
      }
    }
    if (target < blocks.size()) {
      TextBlock& block = blocks[target];
      open.erase({lines[block.lines.back()].box.y1, target});
      block.lines.push_back(v);
      block.box = unite(block.box, line.box);
    } else {
      blocks.push_back(TextBlock{{v}, line.box});
    }
    if (std::isfinite(line.box.y1) && std::isfinite(line.height)) open.emplace(line.box.y1, target);
  }
  return blocks;
}

std::vector<std::size_t> order_blocks(const std::vector<TextBlock>& blocks) {
  const std::size_t n = blocks.size();
  // The remaining blocks as a list sorted by top (then creation order), so
  // that its head is the topmost, t. When t's top and bottom are finite, top
  // not below bottom, a block reads before t only by overlapping it, so only
  // if its own top lies above t's bottom: those follow t in the list. (A
  // block starting at or below t's bottom overlaps it by at most its own
  // height, which would have to be negative, and then falls short of half
  // of it.)
  std::vector<std::size_t> sorted(n);
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(blocks[a].box.y0, blocks[b].box.y0); });
  const auto regular = [](const Rect& r) { return std::isfinite(r.y0) && std::isfinite(r.y1) && r.y0 <= r.y1; };
  constexpr std::size_t kEnd = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> next(n, kEnd);
  std::vector<std::size_t> previous(n, kEnd);
  for (std::size_t i = 1; i < n; ++i) {
    next[sorted[i - 1]] = sorted[i];
    previous[sorted[i]] = sorted[i - 1];
  }

  std::vector<std::size_t> order;
  order.reserve(n);
  std::size_t head = n ? sorted[0] : kEnd;
  while (head != kEnd) {
    const Rect& t = blocks[head].box;
    std::size_t pick = kEnd;
    const auto consider = [&](std::size_t c) {
      if (!reads_before(blocks[c].box, t)) return;
      if (pick == kEnd || total_less(blocks[c].box.x0, blocks[pick].box.x0) ||
          (!total_less(blocks[pick].box.x0, blocks[c].box.x0) && c < pick)) {
        pick = c;
      }
    };
    if (regular(t)) {
      for (std::size_t c = head; c != kEnd && blocks[c].box.y0 < t.y1; c = next[c]) consider(c);
    } else {
      for (std::size_t c = head; c != kEnd; c = next[c]) consider(c);
    }
    const std::size_t chosen = pick == kEnd ? head : pick;
    order.push_back(chosen);
    if (previous[chosen] != kEnd) next[previous[chosen]] = next[chosen];
    if (next[chosen] != kEnd) previous[next[chosen]] = previous[chosen];
    if (chosen == head) head = next[chosen];
  }
  return order;
}

}  // namespace vl::render::text::detail
