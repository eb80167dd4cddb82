// The broken-line merge finds, merge after merge, the same pair as the plain
// rule it replaces: rescan all ordered pairs from the start after every
// merge and take the first that qualifies.
#include <gtest/gtest.h>

#include <random>

#include "text/text_line.hpp"

namespace vl::render::text::detail {
namespace {

bool qualifies(const TextLine& u, const TextLine& v) {
  const float m = std::min(u.height, v.height);
  const float gap = std::max(v.box.x0 - u.box.x1, u.box.x0 - v.box.x1);
  const float cu = (u.box.y0 + u.box.y1) / 2;
  const float cv = (v.box.y0 + v.box.y1) / 2;
  const bool reprint = std::fabs(u.box.x0 - v.box.x0) < 0.2f * m && std::fabs(u.box.x1 - v.box.x1) < 0.2f * m;
  return std::fabs(cu - cv) < 0.3f * m && std::fabs(u.height / v.height - 1) < 0.35f && gap < 1.2f * m &&
         (gap > -0.5f * m || reprint);
}

void merge_by_rescanning(std::vector<TextLine>& lines) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < lines.size() && !merged; ++a) {
      for (std::size_t b = 0; b < lines.size() && !merged; ++b) {
        if (a == b || !qualifies(lines[a], lines[b])) continue;
        TextLine gone = std::move(lines[b]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b));
        TextLine& t = lines[b < a ? a - 1 : a];
        t.members.insert(t.members.end(), gone.members.begin(), gone.members.end());
        t.box = unite(t.box, gone.box);
        t.height = std::max(t.height, gone.height);
        merged = true;
      }
    }
  }
}

// Lines on a few baselines with a few heights, so that many pairs qualify,
// chains of merges form and some centres and edges coincide exactly.
std::vector<TextLine> random_lines(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<int> baseline(0, 6);
  std::uniform_int_distribution<int> step(0, 40);
  std::uniform_int_distribution<int> size(0, 3);
  std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
  std::vector<TextLine> lines;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float h = 8.0f + 2.0f * static_cast<float>(size(random));
    const float y = 20.0f * static_cast<float>(baseline(random)) + (i % 3 == 0 ? jitter(random) : 0.0f);
    const float x = 3.0f * static_cast<float>(step(random));
    const float w = 2.0f + 3.0f * static_cast<float>(size(random));
    lines.push_back(TextLine{{i, i + 1000}, Rect{x, y, x + w, y + h}, h});
  }
  return lines;
}

TEST(MergeBrokenLines, MatchesRescanningAfterEveryMerge) {
  std::mt19937 random(20240611);
  std::size_t merges = 0;
  for (int round = 0; round < 300; ++round) {
    const std::size_t count = 1 + static_cast<std::size_t>(round % 60);
    std::vector<TextLine> expected = random_lines(random, count);
    std::vector<TextLine> actual = expected;
    merge_by_rescanning(expected);
    merge_broken_lines(actual);
    merges += count - expected.size();
    ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i].members, expected[i].members) << "round " << round << " line " << i;
      EXPECT_EQ(actual[i].box, expected[i].box) << "round " << round << " line " << i;
      EXPECT_EQ(actual[i].height, expected[i].height) << "round " << round << " line " << i;
    }
  }
  EXPECT_GT(merges, 1000u);  // the inputs exercise merging, not only scanning
}

}  // namespace
}  // namespace vl::render::text::detail
