// Gathering lines into blocks and ordering the blocks give, page after page,
// what the plain rules they replace give: test every block in creation
// order for each line, and rescan all remaining blocks for each pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <random>

#include "text/float_order.hpp"
#include "text/text_block.hpp"

namespace vl::render::text::detail {
namespace {

float width(const Rect& r) { return r.x1 - r.x0; }
float height(const Rect& r) { return r.y1 - r.y0; }

std::vector<TextBlock> build_blocks_by_scanning(const std::vector<TextLine>& lines,
                                                const std::vector<std::size_t>& by_top) {
  std::vector<TextBlock> blocks;
  for (const std::size_t v : by_top) {
    const TextLine& line = lines[v];
    TextBlock* target = nullptr;
    for (TextBlock& block : blocks) {
      const TextLine& q = lines[block.lines.back()];
      const float gap = line.box.y0 - q.box.y1;
      if (!(gap > -0.5f * q.height && gap < 1.1f * std::max(q.height, line.height))) continue;
      const float overlap = std::min(line.box.x1, block.box.x1) - std::max(line.box.x0, block.box.x0);
      if (!(overlap > 0.3f * std::max(std::min(width(line.box), width(block.box)), 1.0f))) continue;
      if (!(std::fabs(q.height / line.height - 1) < 0.6f)) continue;
      target = &block;
      break;
    }
    if (target) {
      target->lines.push_back(v);
      target->box = unite(target->box, line.box);
    } else {
      blocks.push_back(TextBlock{{v}, line.box});
    }
  }
  return blocks;
}

std::vector<std::size_t> order_blocks_by_scanning(const std::vector<TextBlock>& blocks) {
  std::vector<std::size_t> remaining(blocks.size());
  std::iota(remaining.begin(), remaining.end(), std::size_t{0});
  std::vector<std::size_t> order;
  while (!remaining.empty()) {
    std::size_t top = 0;
    for (std::size_t r = 1; r < remaining.size(); ++r) {
      if (total_less(blocks[remaining[r]].box.y0, blocks[remaining[top]].box.y0)) top = r;
    }
    const Rect& t = blocks[remaining[top]].box;
    std::optional<std::size_t> pick;
    for (std::size_t r = 0; r < remaining.size(); ++r) {
      const Rect& c = blocks[remaining[r]].box;
      if (!(c.x1 <= t.x0 + 1)) continue;
      const float overlap = std::min(c.y1, t.y1) - std::max(c.y0, t.y0);
      if (!(overlap > 0.5f * std::min(height(c), height(t)))) continue;
      if (!pick || total_less(c.x0, blocks[remaining[*pick]].box.x0)) pick = r;
    }
    const std::size_t chosen = pick.value_or(top);
    order.push_back(remaining[chosen]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(chosen));
  }
  return order;
}

// A coordinate or height that breaks the ordinary arithmetic, now and then.
float odd(std::mt19937& random, float usual) {
  constexpr float kOdd[] = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            INFINITY,
                            -INFINITY,
                            -0.0f,
                            3e38f,
                            -3e38f};
  if (std::uniform_int_distribution<int>(0, 150)(random) != 0) return usual;
  return kOdd[std::uniform_int_distribution<std::size_t>(0, std::size(kOdd) - 1)(random)];
}

// Lines in a few columns on a coarse grid with a few heights, so that
// paragraphs and columns form, lines sit side by side and tops, bottoms and
// edges coincide exactly; some boxes are inverted or hold odd values.
std::vector<TextLine> random_lines(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<int> column(0, 3);
  std::uniform_int_distribution<int> row(0, 60);
  std::uniform_int_distribution<int> size(0, 4);
  std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const float h = 6.0f + 4.0f * static_cast<float>(size(random));
    const float y = 11.0f * static_cast<float>(row(random)) + (i % 4 == 0 ? jitter(random) : 0.0f);
    const float x = 120.0f * static_cast<float>(column(random)) + (i % 5 == 0 ? 10 * jitter(random) : 0.0f);
    const float w = 15.0f + 25.0f * static_cast<float>(size(random));
    Rect box{odd(random, x), odd(random, y), odd(random, x + w), odd(random, y + h)};
    if (i % 97 == 0) std::swap(box.y0, box.y1);
    lines.push_back(TextLine{{static_cast<std::uint32_t>(i)}, box, std::max(odd(random, h), 0.1f)});
  }
  return lines;
}

std::vector<std::size_t> by_top(const std::vector<TextLine>& lines) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(lines[a].box.y0, lines[b].box.y0); });
  return order;
}

TEST(BlockLayout, MatchesScanningEveryBlock) {
  std::mt19937 random(20261218);
  std::size_t blocks_seen = 0;
  std::size_t joined = 0;
  std::size_t read_above = 0;
  for (int page = 0; page < 200; ++page) {
    const std::size_t count = 1 + static_cast<std::size_t>(page % 100) * 3;
    const std::vector<TextLine> lines = random_lines(random, count);
    const std::vector<std::size_t> top = by_top(lines);
    const std::vector<TextBlock> expected = build_blocks_by_scanning(lines, top);
    const std::vector<TextBlock> actual = build_blocks(lines, top);
    ASSERT_EQ(actual.size(), expected.size()) << "page " << page;
    for (std::size_t b = 0; b < expected.size(); ++b) {
      ASSERT_EQ(actual[b].lines, expected[b].lines) << "page " << page << " block " << b;
      // Compared bit for bit: the boxes may hold NaNs.
      EXPECT_EQ(std::memcmp(&actual[b].box, &expected[b].box, sizeof(Rect)), 0) << "page " << page << " block " << b;
    }
    const std::vector<std::size_t> order = order_blocks_by_scanning(expected);
    ASSERT_EQ(order_blocks(expected), order) << "page " << page;
    blocks_seen += expected.size();
    joined += count - expected.size();
    // A block read after one standing lower: a column on the left came first.
    for (std::size_t i = 1; i < order.size(); ++i) {
      read_above += total_less(expected[order[i]].box.y0, expected[order[i - 1]].box.y0);
    }
  }
  // The inputs exercise joining and column order, not only scanning.
  EXPECT_GT(blocks_seen, 1000u);
  EXPECT_GT(joined, 1000u);
  EXPECT_GT(read_above, 100u);
}

}  // namespace
}  // namespace vl::render::text::detail
