// Proposing fields on a flat page: candidates from underscore runs, small
// squares, empty boxes and rules, in that order of preference, then reading
// order and unique names.
#include "forms/detect/detect_fields.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "box_index.hpp"
#include "labels.hpp"

namespace vl::forms::detect {

namespace {

using detail::centre;
using detail::overlaps;

constexpr std::size_t kMinUnderscores = 3;
// The field above a run is 1.4 times the item's height, with limits: 12 gives 16.8, 20 gives 28
// cut to 22, and anything under 10 counts as 10 and gives 14.
constexpr double kRunHeightFactor = 1.4;
constexpr double kRunMinItemHeight = 10;
constexpr double kRunMinHeight = 12;
constexpr double kRunMaxHeight = 22;
constexpr double kCheckMin = 5;
constexpr double kCheckMax = 20;
// Width over height must stay strictly between 0.75 and 1.25: 10 by 12 passes, 12 by 9 does not.
constexpr double kCheckAspect = 0.25;
constexpr double kBoxMinWidth = 40;
constexpr double kBoxMinHeight = 12;
constexpr double kBoxMaxHeight = 60;
constexpr double kBoxInset = 1;
constexpr double kRuleMinLength = 40;
constexpr double kRuleGap = 1;
constexpr double kRuleFieldHeight = 16;
constexpr double kRowStep = 8;

bool underscore_run(const std::string& text) {
  return text.size() >= kMinUnderscores && std::all_of(text.begin(), text.end(), [](char c) { return c == '_'; });
}

// Candidates accepted so far with the widgets they must keep clear of.
class Accepted {
 public:
  explicit Accepted(const std::vector<cos::Rect>& widgets) {
    for (const cos::Rect& w : widgets) taken_.add(w);
  }
  // The first candidate to claim a place wins, so the order of calls sets the preference. The
  // index may return boxes that only lie nearby, hence the exact overlap test before refusing. An
  // accepted rectangle joins the taken ones and blocks later candidates.
  bool offer(FieldProposal candidate) {
    for (const std::uint32_t i : taken_.near(candidate.rect)) {
      if (overlaps(taken_.box(i), candidate.rect)) return false;
    }
    taken_.add(candidate.rect);
    list_.push_back(std::move(candidate));
    return true;
  }
  // Moves the list out, so call it once, after the last offer.
  std::vector<FieldProposal> take() { return std::move(list_); }

 private:
  detail::BoxIndex taken_;
  std::vector<FieldProposal> list_;
};

// Sorts top to bottom, numbers the rows, then sorts each row from left to right. Rows are numbered
// first because a comparison with a tolerance is not transitive and would break the sort. The
// tolerance is measured from the first field of a row: with centres 700, 695 and 690 the first two
// share a row, and 690 lies below 692 and opens the next.
void reading_order(std::vector<FieldProposal>& fields) {
  std::stable_sort(fields.begin(), fields.end(),
                   [](const FieldProposal& a, const FieldProposal& b) { return centre(a.rect) > centre(b.rect); });
  std::vector<std::pair<std::size_t, FieldProposal>> rows;
  // Infinity makes the first field open a row whatever its centre.
  double reference = std::numeric_limits<double>::infinity();
  std::size_t row = 0;
  for (FieldProposal& f : fields) {
    if (centre(f.rect) < reference - kRowStep) {
      ++row;
      reference = centre(f.rect);
    }
    rows.emplace_back(row, std::move(f));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.rect.x0 < b.second.rect.x0;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) fields[i] = std::move(rows[i].second);
}

// Turns labels into unique names, also against those already in use. Two fields labelled Name
// become Name and Name2. A text field without a label tries Text1, and if that is taken, Text2,
// then Text3. The result depends on the order of the fields.
void name_fields(std::vector<FieldProposal>& fields, const std::vector<std::string>& names_in_use) {
  std::unordered_set<std::string> used(names_in_use.begin(), names_in_use.end());
  // Names are only added, so the first free counter of a base never goes
  // down: each search starts where the last one for that base ended.
  std::unordered_map<std::string, std::size_t> next_counter;
  for (FieldProposal& f : fields) {
    const std::string base = !f.name.empty() ? f.name : f.check_box ? "Check Box" : "Text";
    std::string attempt = !f.name.empty() ? f.name : base + "1";
    if (used.count(attempt) != 0) {
      // The counter is a reference into the map, so the loop's progress is kept for the next clash
      // on this base.
      std::size_t& counter = next_counter.try_emplace(base, 2).first->second;
      while (used.count(attempt = base + std::to_string(counter)) != 0) ++counter;
    }
    used.insert(attempt);
    f.name = std::move(attempt);
  }
}

}  // namespace

// Runs several passes over the page, each offering its candidates to the same Accepted, then sorts
// and names what was kept. Underscore runs become fields themselves and are kept out of the label
// words, so they neither serve as labels nor make a box count as filled.
std::vector<FieldProposal> detect_fields(const std::vector<TextItem>& items, const PageGraphics& graphics,
                                         const std::vector<cos::Rect>& widgets,
                                         const std::vector<std::string>& names_in_use) {
  std::vector<const TextItem*> runs;
  std::vector<TextItem> words;
  for (const TextItem& item : items) {
    if (underscore_run(item.text)) {
      runs.push_back(&item);
    } else {
      words.push_back(item);
    }
  }
  // LabelWords keeps a reference to words, so the vector must be complete here and must outlive
  // labels.
  const detail::LabelWords labels(words);
  Accepted accepted(widgets);
  const auto offer = [&](const cos::Rect& rect, bool check_box) {
    // The label travels in the name member until name_fields makes it unique; it may be empty.
    accepted.offer({labels.label_of(rect, check_box), rect, check_box});
  };
  for (const TextItem* run : runs) {
    const double item_height = run->box.y1 - run->box.y0;
    const double height =
        std::clamp(kRunHeightFactor * std::max(item_height, kRunMinItemHeight), kRunMinHeight, kRunMaxHeight);
    offer({run->box.x0, run->box.y0, run->box.x1, run->box.y0 + height}, false);
  }
  for (const cos::Rect& box : graphics.boxes) {
    const double w = box.x1 - box.x0;
    const double h = box.y1 - box.y0;
    const bool square_sides = w >= kCheckMin && w <= kCheckMax && h >= kCheckMin && h <= kCheckMax;
    // The height is at least 5 by now, so the division cannot meet zero.
    if (square_sides && std::abs(w / h - 1) < kCheckAspect) offer(box, true);
  }
  // A separate pass, so that all check boxes are placed before any text box. A wide box drawn
  // around a small square is then refused because the square already holds part of it.
  for (const cos::Rect& box : graphics.boxes) {
    const double w = box.x1 - box.x0;
    const double h = box.y1 - box.y0;
    if (w >= kBoxMinWidth && h >= kBoxMinHeight && h <= kBoxMaxHeight && !labels.covers(box)) {
      offer({box.x0 + kBoxInset, box.y0 + kBoxInset, box.x1 - kBoxInset, box.y1 - kBoxInset}, false);
    }
  }
  for (const cos::Rect& line : graphics.lines) {
    // The field stands on the rule: a rule at y 500 gives a field from 501 to 517. A rule that is
    // the lower edge of an accepted box is refused as an overlap.
    const cos::Rect field{line.x0, line.y0 + kRuleGap, line.x1, line.y0 + kRuleGap + kRuleFieldHeight};
    if (line.x1 - line.x0 >= kRuleMinLength && !labels.covers(field)) offer(field, false);
  }
  std::vector<FieldProposal> fields = accepted.take();
  // Sorting comes before naming so that numbered names rise in reading order.
  reading_order(fields);
  name_fields(fields, names_in_use);
  return fields;
}

}  // namespace vl::forms::detect
