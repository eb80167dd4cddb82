// Mending broken lines: repeatedly merge the first qualifying pair (a, b)
// in list order, b into a. Rescanning every pair after each merge is cubic
// on a page of thousands of lines; this finds the same pair each time from
// two facts. Merging changes only line a, so after a merge the lines that
// may newly qualify as the first of a pair are those that qualify with the
// new a; they are found in a window of line centres, since a qualifying
// pair's centres lie closer than 0.3 of the smaller line height. And lines
// keep their relative order, the merged line taking a's place, so list order
// is the order of the lines' original numbers.
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "text/float_order.hpp"
#include "text/text_line.hpp"

namespace vl::render::text::detail {

namespace {

float centre(const TextLine& line) { return (line.box.y0 + line.box.y1) / 2; }

// Lines that overlap by more than half their height side by side are two
// runs drawn over each other (a shadow, a title set twice), not pieces of
// one line: merged, their glyphs would interleave. Only a run printed again
// nearly where it stands (a bold look) is merged, its glyphs then dropped
// as repeats.
bool mergeable(const TextLine& u, const TextLine& v) {
  const float m = u.height < v.height ? u.height : v.height;
  const float gap = std::fmax(v.box.x0 - u.box.x1, u.box.x0 - v.box.x1);
  const bool reprint = std::fabs(u.box.x0 - v.box.x0) < 0.2f * m && std::fabs(u.box.x1 - v.box.x1) < 0.2f * m;
  return std::fabs(centre(u) - centre(v)) < 0.3f * m && std::fabs(u.height / v.height - 1) < 0.35f && gap < 1.2f * m &&
         (gap > -0.5f * m || reprint);
}

struct ByCentre {
  bool operator()(const std::pair<float, std::uint32_t>& a, const std::pair<float, std::uint32_t>& b) const {
    if (total_order_key(a.first) != total_order_key(b.first)) return total_less(a.first, b.first);
    return a.second < b.second;
  }
};

class Merger {
 public:
  explicit Merger(std::vector<TextLine>& lines) : lines_(lines), next_(lines.size()), tail_(lines.size()) {
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      tail_[i] = i;
      centres_.emplace(centre(lines[i]), i);
      pending_.insert(pending_.end(), i);
    }
  }

  void run() {
    // Every line outside pending_ qualifies with no other as the first of
    // a pair; the smallest pending line with a partner is the first pair.
    while (!pending_.empty()) {
      const std::uint32_t a = *pending_.begin();
      const std::optional<std::uint32_t> b = first_partner(a);
      if (b) {
        merge(a, *b);
      } else {
        pending_.erase(pending_.begin());
      }
    }
    collect();
  }

 private:
  // Calls visit(id) for every line whose centre may lie within 0.3 of
  // line's height of line's centre (a little wider than the float test).
  template <typename Visit>
  void for_each_near(const TextLine& line, Visit visit) const {
    const double reach = static_cast<double>(0.3f * line.height) * (1 + 1e-6);
    const double c = centre(line);
    const auto low = std::nextafter(static_cast<float>(c - reach), -INFINITY);
    const auto high = std::nextafter(static_cast<float>(c + reach), INFINITY);
    for (auto it = centres_.lower_bound({low, 0}); it != centres_.end() && !total_less(high, it->first); ++it) {
      visit(it->second);
    }
  }

  std::optional<std::uint32_t> first_partner(std::uint32_t a) const {
    std::optional<std::uint32_t> best;
    for_each_near(lines_[a], [&](std::uint32_t b) {
      if (b != a && (!best || b < *best) && mergeable(lines_[a], lines_[b])) best = b;
    });
    return best;
  }

  void merge(std::uint32_t a, std::uint32_t b) {
    TextLine& t = lines_[a];
    const TextLine& gone = lines_[b];
    centres_.erase({centre(gone), b});
    centres_.erase({centre(t), a});
    pending_.erase(b);
    t.box = unite(t.box, gone.box);
    t.height = t.height > gone.height ? t.height : gone.height;
    centres_.emplace(centre(t), a);
    next_[tail_[a]] = b;
    tail_[a] = tail_[b];
    for_each_near(t, [&](std::uint32_t y) {
      if (y != a && mergeable(lines_[y], t)) pending_.insert(y);
    });
  }

  // The surviving lines in order, each with its own members followed by
  // those of the lines merged into it, in merge order.
  void collect() {
    std::vector<bool> alive(lines_.size(), false);
    for (const auto& entry : centres_) alive[entry.second] = true;
    std::vector<TextLine> out;
    out.reserve(centres_.size());
    for (std::uint32_t i = 0; i < lines_.size(); ++i) {
      if (!alive[i]) continue;
      TextLine line{{}, lines_[i].box, lines_[i].height};
      for (std::uint32_t at = i;; at = next_[at]) {
        line.members.insert(line.members.end(), lines_[at].members.begin(), lines_[at].members.end());
        if (at == tail_[i]) break;
      }
      out.push_back(std::move(line));
    }
    lines_ = std::move(out);
  }

  std::vector<TextLine>& lines_;
  std::vector<std::uint32_t> next_;  // the line merged after this one
  std::vector<std::uint32_t> tail_;  // last line of this line's chain
  std::set<std::pair<float, std::uint32_t>, ByCentre> centres_;
  std::set<std::uint32_t> pending_;
};

}  // namespace

void merge_broken_lines(std::vector<TextLine>& lines) {
  if (lines.size() < 2) return;
  Merger(lines).run();
}

}  // namespace vl::render::text::detail
