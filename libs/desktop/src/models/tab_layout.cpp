/*
 * Works out what document tabs show and how much room they take. The text functions cut names by
 * character, never inside a UTF-8 sequence, and mark the cut with an ellipsis. The width functions
 * are used together: one finds a common cap that makes the tabs fit, the other tells whether they
 * are too wide even at their narrowest, and the scroll helpers move within the resulting range.
 */
#include "desktop/models/tab_layout.hpp"

#include <algorithm>
#include <vector>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/text_fit.hpp"

namespace vl::desktop::tab_layout {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
// Offsets this close to an end count as being there, so a rounding remainder does not leave a
// scroll direction available.
constexpr float kHalfPoint = 0.5f;

// The byte length of the text's first `count` characters (all of it when
// it has fewer).
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) base::utf8::next_char(text, at);
  return at;
}

}  // namespace

std::string tooltip(std::string_view name, std::string_view title, std::string_view path, bool unsaved) {
  std::string out(name);
  for (const std::string_view line : {title, path}) {
    // A title or path that only repeats the name adds no line.
    if (!line.empty() && line != name) out += "\n" + std::string(line);
  }
  return unsaved ? i18n::fill(i18n::tr("{name} \u2014 unsaved changes"), {{"name", out}}) : out;
}

std::string short_name(std::string_view name) {
  if (prefix_bytes(name, kShortName) == name.size()) return std::string(name);
  // One character fewer is kept, so that with the ellipsis the result is exactly kShortName
  // characters long.
  std::string cut(name.substr(0, prefix_bytes(name, kShortName - 1)));
  cut += kEllipsis;
  return cut;
}

std::string fit_title(std::string_view text, const std::function<bool(std::string_view)>& fits) {
  const std::string_view kept = text.substr(0, prefix_bytes(text, kFitLimit));
  // The size check comes first, so text over the limit is not measured in full; only its first
  // kFitLimit characters go on to be shortened.
  if (kept.size() == text.size() && fits(text)) return std::string(text);
  return shorten_to_fit(kept, kEllipsis, fits);
}

bool overflow(std::span<const float> widths, float room, float gap, float narrowest) {
  float total = 0;
  // A tab narrower than the minimum counts at its own width, since it is not stretched.
  for (const float width : widths) total += std::min(width, narrowest);
  if (!widths.empty()) total += gap * static_cast<float>(widths.size() - 1);
  return total > room;
}

std::optional<float> width_cap(std::span<const float> widths, float room, float gap, float narrowest) {
  if (widths.empty()) return std::nullopt;
  float space = room - gap * static_cast<float>(widths.size() - 1);
  float total = 0;
  for (const float width : widths) total += width;
  if (space >= total) return std::nullopt;
  std::vector<float> sorted(widths.begin(), widths.end());
  std::sort(sorted.begin(), sorted.end());
  // Narrow tabs keep their width and leave the rest to the wider ones. With widths 50, 100 and
  // 200, no gap and room 300, the shares are 100, 125 and 150; only 200 exceeds its share, so the
  // cap is 150 and the tabs fill 300.
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const float share = space / static_cast<float>(sorted.size() - i);
    // The cap does not go below the narrowest width, so the tabs can still exceed the room;
    // overflow() reports that case.
    if (sorted[i] > share) return std::max(share, narrowest);
    space -= sorted[i];
  }
  // As the widths add up to more than the space, some tab exceeds its share; only float rounding
  // can lead here.
  return std::nullopt;
}

bool can_scroll_left(Scroll scroll) { return scroll.offset > kHalfPoint; }

bool can_scroll_right(Scroll scroll) { return scroll.offset < scroll.largest - kHalfPoint; }

float scrolled_left(Scroll scroll, float step) { return std::max(scroll.offset - step, 0.0f); }

float scrolled_right(Scroll scroll, float step) { return std::min(scroll.offset + step, scroll.largest); }

}  // namespace vl::desktop::tab_layout
