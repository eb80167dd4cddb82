// Finding a field's label among the printed words around it.
#include "labels.hpp"

#include <unicode/uchar.h>
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"

namespace vl::forms::detect {

namespace {

// Words on the field's line lie within this share of its height.
constexpr double kSameLine = 0.7;
constexpr double kMinLineHeight = 10;
constexpr double kMinFieldHeight = 8;
constexpr double kLeftReach = 250;
constexpr double kRightReach = 200;
// Largest gap between neighbouring words of one label; a wider one ends the label.
constexpr double kWordGap = 24;
constexpr double kAboveReach = 24;
constexpr double kAboveSlack = 4;
constexpr double kSameLineAbove = 3;
constexpr std::size_t kLabelLength = 40;

// Runs of one or two underscores are too short to count as fields and still arrive here as words.
bool only_underscores(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '_'; });
}

bool by_x0(const TextItem* a, const TextItem* b) { return a->box.x0 < b->box.x0; }

std::string joined(const std::vector<const TextItem*>& words) {
  std::string out;
  for (const TextItem* w : words) {
    if (!out.empty()) out += ' ';
    out += w->text;
  }
  return clean_label(out);
}

}  // namespace

namespace detail {

bool overlaps(const cos::Rect& a, const cos::Rect& b) { return a.overlaps(b, 1.0); }
double centre(const cos::Rect& r) { return (r.y0 + r.y1) / 2; }

// Words are added in order, so a number from the index is also a position in words_. Only a
// reference is kept: the caller's vector must stay alive and unchanged.
LabelWords::LabelWords(const std::vector<TextItem>& words) : words_(words) {
  for (const TextItem& w : words_) index_.add(w.box);
}

std::vector<const TextItem*> LabelWords::near(const cos::Rect& query) const {
  std::vector<const TextItem*> out;
  for (const std::uint32_t i : index_.near(query)) out.push_back(&words_[i]);
  return out;
}

bool LabelWords::covers(const cos::Rect& box) const {
  const std::vector<const TextItem*> candidates = near(box);
  return std::any_of(candidates.begin(), candidates.end(), [&](const TextItem* w) { return overlaps(w->box, box); });
}

// A check box takes the words to its right. Other fields take the words to their left, and the
// nearest row above when the left gives nothing.
std::string LabelWords::label_of(const cos::Rect& field, bool check_box) const {
  const double height = std::max(field.y1 - field.y0, kMinFieldHeight);
  // Half the depth of the band searched on the field's line: a height of 16 gives 11.2 either side
  // of the centre, and heights under 10 count as 10 and give 7.
  const double line = kSameLine * std::max(height, kMinLineHeight);
  const double mid = centre(field);
  const auto on_line = [&](const TextItem* w) { return std::abs(centre(w->box) - mid) < line; };
  std::vector<const TextItem*> taken;
  if (check_box) {
    std::vector<const TextItem*> right;
    for (const TextItem* w : near({field.x1 - 1, mid - line, field.x1 + kRightReach, mid + line})) {
      // near() may return words outside the query, so the limits are tested again exactly.
      if (on_line(w) && w->box.x0 >= field.x1 - 1 && w->box.x0 - field.x1 < kRightReach) right.push_back(w);
    }
    std::stable_sort(right.begin(), right.end(), by_x0);
    double edge = field.x1;
    for (const TextItem* w : right) {
      // The gap runs from the end of the last word taken, or from the field for the first. With
      // the box ending at 100 and words at 104 to 130, 135 to 160 and 200 onward, the third is 40
      // away and stops the label.
      if (w->box.x0 - edge > kWordGap) break;
      taken.push_back(w);
      edge = w->box.x1;
    }
    return joined(taken);
  }
  std::vector<const TextItem*> left;
  for (const TextItem* w : near({field.x0 - kLeftReach, mid - line, field.x0 + 1, mid + line})) {
    if (on_line(w) && w->box.x1 <= field.x0 + 1 && field.x0 - w->box.x1 < kLeftReach) left.push_back(w);
  }
  std::stable_sort(left.begin(), left.end(), by_x0);
  double edge = field.x0;
  // Walks from the field outward to the left, so the nearest words come first.
  for (auto it = left.rbegin(); it != left.rend(); ++it) {
    const TextItem* w = *it;
    // The first word may stand anywhere within the left reach; only the words after it must follow
    // closely. For a field at 300, a word ending at 230 is taken although it is 70 away.
    if (!taken.empty() && edge - w->box.x1 > kWordGap) break;
    // Another blank ends the search, so text beyond it is not taken for this field.
    if (only_underscores(w->text)) break;
    // Inserting at the front keeps the words in reading order.
    taken.insert(taken.begin(), w);
    edge = w->box.x0;
  }
  // Words that clean to nothing, such as a lone colon, count as no label, and the search goes on
  // above.
  if (std::string label = joined(taken); !label.empty()) return label;
  std::vector<const TextItem*> above;
  for (const TextItem* w : near({field.x0 - kAboveSlack, field.y1 - 1, field.x1, field.y1 + kAboveReach})) {
    const cos::Rect& b = w->box;
    if (b.y0 >= field.y1 - 1 && b.y0 - field.y1 < kAboveReach && b.x0 < field.x1 && b.x1 > field.x0 - kAboveSlack) {
      above.push_back(w);
    }
  }
  if (above.empty()) return {};
  // Page y grows upward, so the lowest centre is the row closest to the field. Of rows centred at
  // 720 and 708 only the second is used.
  double lowest = centre(above.front()->box);
  for (const TextItem* w : above) lowest = std::min(lowest, centre(w->box));
  std::vector<const TextItem*> row;
  for (const TextItem* w : above) {
    if (std::abs(centre(w->box) - lowest) < kSameLineAbove) row.push_back(w);
  }
  std::stable_sort(row.begin(), row.end(), by_x0);
  return joined(row);
}

}  // namespace detail

// Keeps letters and digits of any script, hyphens and slashes; each stretch of other characters
// becomes one space. "Name (full):" gives "Name full". Length is counted in code points, so the
// cut never splits a UTF-8 sequence.
std::string clean_label(std::string_view text) {
  // Leading blanks count toward the 40 characters; the cut comes before
  // the trim.
  std::u32string collapsed;
  for (const char32_t c : base::utf8::decode(text)) {
    const auto u = static_cast<UChar32>(c);
    const bool keep = u_isalpha(u) || u_isdigit(u) || c == U'-' || c == U'/';
    if (keep) {
      collapsed += c;
    } else if (collapsed.empty() || collapsed.back() != U' ') {
      collapsed += U' ';
    }
    // Stops early, so a very long text costs no more than its first part.
    if (collapsed.size() > kLabelLength) break;
  }
  if (collapsed.size() > kLabelLength) collapsed.resize(kLabelLength);
  const std::size_t first = collapsed.find_first_not_of(U' ');
  if (first == std::u32string::npos) return {};
  const std::size_t last = collapsed.find_last_not_of(U' ');
  std::string out;
  for (std::size_t i = first; i <= last; ++i) out += base::utf8::encode(collapsed[i]);
  return out;
}

// Builds an index for this single call; for many fields on one page, keep one LabelWords instead.
std::string find_label(const std::vector<TextItem>& words, const cos::Rect& field, bool check_box) {
  return detail::LabelWords(words).label_of(field, check_box);
}

}  // namespace vl::forms::detect
