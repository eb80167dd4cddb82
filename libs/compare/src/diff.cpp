// The edit script: common prefix and suffix trimmed, small middles by
// Myers' greedy algorithm, large ones split at their unique common words
// (patience matching).
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "compare/words.hpp"
#include "cos/siphash.hpp"

namespace vl::compare {
namespace {

using Keys = std::span<const std::uint64_t>;

void append(std::vector<DiffOp>& script, DiffOp op, std::size_t count) { script.insert(script.end(), count, op); }

// Deletions go before insertions, so a replaced run reads as its old words followed by its new
// ones.
void replace_all(std::vector<DiffOp>& script, std::size_t deleted, std::size_t inserted) {
  append(script, DiffOp::Delete, deleted);
  append(script, DiffOp::Insert, inserted);
}

// Forward greedy passes keeping each round's diagonal row, then the way
// back from the end through the saved rows.
void myers(Keys a, Keys b, std::vector<DiffOp>& script) {
  // With one side empty the script is all deletions or all insertions, and with both empty it adds
  // nothing.
  if (a.empty() || b.empty()) return replace_all(script, a.size(), b.size());
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  // Diagonal k is x - y, x counting the old items used and y the new. The offset puts the lowest
  // diagonal ever read, -(n + m) - 1, at index 0, and the highest at the last of the 2(n + m) + 3
  // slots.
  const std::int64_t offset = n + m + 1;
  std::vector<std::int32_t> v(static_cast<std::size_t>(2 * (n + m) + 3), 0);
  const auto at = [&](std::int64_t k) -> std::int32_t& { return v[static_cast<std::size_t>(k + offset)]; };
  // Round d reads diagonals -d - 1 to d + 1; each saved row holds those.
  std::vector<std::vector<std::int32_t>> rows;
  std::int64_t last = 0;
  for (std::int64_t d = 0; d <= n + m; ++d) {
    // Saved before this round writes, so row d holds what round d - 1 reached, which is what the
    // way back needs. The rows grow with d: 3000 rounds keep about 9 million entries, or 36 MB,
    // which is why the caller limits the size of the middle.
    rows.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
    bool done = false;
    // After d edits only diagonals of d's parity can be reached. Each round reads just the other
    // parity, so one array can be updated in place.
    for (std::int64_t k = -d; k <= d && !done; k += 2) {
      // Takes whichever neighbour reached further: from k + 1 an insertion leaves x as it is, from
      // k - 1 a deletion adds one. The outermost diagonals have only one usable neighbour.
      std::int64_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) ++x, ++y;
      at(k) = static_cast<std::int32_t>(x);
      done = x >= n && y >= m;
    }
    if (done) {
      last = d;
      break;
    }
  }

  std::vector<DiffOp> back;
  std::int64_t x = n;
  std::int64_t y = m;
  for (std::int64_t d = last; d >= 0; --d) {
    const std::vector<std::int32_t>& row = rows[static_cast<std::size_t>(d)];
    const auto saved = [&](std::int64_t k) { return std::int64_t{row[static_cast<std::size_t>(k + d + 1)]}; };
    const std::int64_t k = x - y;
    // Must repeat the forward pass's choice exactly, ties included, or the way back would leave
    // the path that was found. For old A B and new B C it collects Insert, Equal, Delete, which
    // reversed gives Delete, Equal, Insert.
    const std::int64_t prev_k = (k == -d || (k != d && saved(k - 1) < saved(k + 1))) ? k + 1 : k - 1;
    const std::int64_t prev_x = saved(prev_k);
    const std::int64_t prev_y = prev_x - prev_k;
    while (x > prev_x && y > prev_y) {
      back.push_back(DiffOp::Equal);
      --x, --y;
    }
    // Round 0 makes no edit; it only covers the equal items at the very start.
    if (d > 0) back.push_back(x == prev_x ? DiffOp::Insert : DiffOp::Delete);
    x = prev_x;
    y = prev_y;
  }
  script.insert(script.end(), back.rbegin(), back.rend());
}

// Pairs (i, j) of keys found exactly once in each middle, the longest run
// of them whose j rises, in order of i.
std::vector<std::pair<std::size_t, std::size_t>> unique_matches(Keys a, Keys b) {
  struct Seen {
    std::uint32_t in_a = 0;
    std::uint32_t in_b = 0;
    std::size_t at_a = 0;
    std::size_t at_b = 0;
  };
  std::unordered_map<std::uint64_t, Seen> seen;
  seen.reserve(a.size() + b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    Seen& s = seen[a[i]];
    // Counting stops at 2, since only "exactly once" matters; the stored positions are used only
    // for keys with a count of one on both sides.
    if (s.in_a < 2) ++s.in_a;
    s.at_a = i;
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    Seen& s = seen[b[j]];
    if (s.in_b < 2) ++s.in_b;
    s.at_b = j;
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const auto& [key, s] : seen) {
    if (s.in_a == 1 && s.in_b == 1) pairs.emplace_back(s.at_a, s.at_b);
  }
  // The map's order is unspecified; sorting puts the pairs in order of i, so only j is left to be
  // made rising.
  std::sort(pairs.begin(), pairs.end());
  if (pairs.empty()) return pairs;

  constexpr std::size_t kNone = SIZE_MAX;
  // Entry t is the pair with the lowest j that ends a rising run of t + 1 pairs, and before links
  // each pair to its predecessor. For j values 3, 1, 2 the 1 replaces the 3, the 2 opens a second
  // pile, and the run is 1, 2.
  std::vector<std::size_t> tops;  // pair indexes
  std::vector<std::size_t> before(pairs.size(), kNone);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const auto pile = std::lower_bound(tops.begin(), tops.end(), pairs[p].second,
                                       [&](std::size_t top, std::size_t j) { return pairs[top].second < j; });
    if (pile != tops.begin()) before[p] = *(pile - 1);
    if (pile == tops.end()) {
      tops.push_back(p);
    } else {
      *pile = p;
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> chain;
  for (std::size_t p = tops.back(); p != kNone; p = before[p]) chain.push_back(pairs[p]);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Appends the script for one stretch, strictly in document order: the equal prefix, the middle,
// then the equal suffix. The recursive calls write to the same script, so no step may be moved.
void diff_at(Keys a, Keys b, std::size_t depth, std::vector<DiffOp>& script) {
  const std::size_t prefix = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  a = a.subspan(prefix);
  b = b.subspan(prefix);
  // Measured after the prefix is cut off, so no item counts twice: old A A against new A gives one
  // Equal and one Delete.
  const std::size_t suffix = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin();
  a = a.first(a.size() - suffix);
  b = b.first(b.size() - suffix);
  append(script, DiffOp::Equal, prefix);
  if (a.size() + b.size() <= kExactDiffItems) {
    myers(a, b, script);
  } else if (depth > kMaxSplitDepth) {
    replace_all(script, a.size(), b.size());
  } else {
    // Words are counted within this middle only, so a word repeated across the document can still
    // become a split point deeper down.
    const auto matches = unique_matches(a, b);
    if (matches.empty()) {
      replace_all(script, a.size(), b.size());
    } else {
      // The first items not yet covered on each side. Both i and j rise along the matches, so the
      // gaps before them never have a negative length.
      std::size_t i0 = 0;
      std::size_t j0 = 0;
      for (const auto& [i, j] : matches) {
        diff_at(a.subspan(i0, i - i0), b.subspan(j0, j - j0), depth + 1, script);
        script.push_back(DiffOp::Equal);
        i0 = i + 1;
        j0 = j + 1;
      }
      diff_at(a.subspan(i0), b.subspan(j0), depth + 1, script);
    }
  }
  append(script, DiffOp::Equal, suffix);
}

}  // namespace

std::uint64_t word_key(std::string_view text) {
  // Words are short: most keys are made without an allocation.
  std::array<std::uint8_t, 64> small;
  std::vector<std::uint8_t> large;
  std::span<std::uint8_t> bytes;
  // One byte is kept for the end mark: 63 bytes of text still fit the small buffer, 64 go to the
  // vector.
  if (text.size() < small.size()) {
    bytes = std::span(small).first(text.size() + 1);
  } else {
    large.resize(text.size() + 1);
    bytes = large;
  }
  std::copy(text.begin(), text.end(), bytes.begin());
  bytes.back() = 0xFF;
  return cos::siphash13(0, 0, bytes);
}

std::vector<DiffOp> diff(std::span<const std::uint64_t> old_keys, std::span<const std::uint64_t> new_keys) {
  std::vector<DiffOp> script;
  // A script has at least as many steps as the longer side has items, since each item needs a
  // step; it grows beyond this when the sides differ enough.
  script.reserve(std::max(old_keys.size(), new_keys.size()));
  diff_at(old_keys, new_keys, 0, script);
  return script;
}

}  // namespace vl::compare
