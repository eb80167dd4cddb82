// How the document tabs share the title strip: a tab's name cut short, its
// natural width, one common cap for the wide tabs when they do not all fit,
// whether even the capped tabs overflow (then the scroll arrows show), and
// where an arrow click scrolls to.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl::desktop::tab_layout {

inline constexpr float kSpacing = 4;       // between the strip's items
inline constexpr float kNarrowest = 180;   // a tab is never squeezed below this
inline constexpr float kAroundLabel = 64;  // icon, margins and close button
inline constexpr float kArrow = 24;
inline constexpr float kHeight = 30;
inline constexpr std::size_t kShortName = 28;  // characters
inline constexpr std::size_t kFitLimit = 64;   // characters a fitted title starts from

// The name when it has at most 28 characters, else its first 27 and "…";
// characters are Unicode scalar values, never cut inside one.
std::string short_name(std::string_view name);

// A document tab's tooltip from its pieces, each in display order already:
// the file's name, on lines of their own the document's title when it is
// not that name and the file's path when it has one (both may be empty);
// "{name} — unsaved changes" made of it all while there are changes.
std::string tooltip(std::string_view name, std::string_view title, std::string_view path, bool unsaved);

// The text when it passes the test, else its first 64 characters shortened
// one character at a time, each candidate ending in "…", until one passes;
// "…" alone when none does.
std::string fit_title(std::string_view text, const std::function<bool(std::string_view)>& fits);

// Whether the tabs, each at most `narrowest` wide, with `gap` between two,
// are wider than the room.
bool overflow(std::span<const float> widths, float room, float gap, float narrowest = kNarrowest);

// The common width of the tabs wider than their share of the room, never
// below `narrowest`; none when every tab keeps its natural width.
std::optional<float> width_cap(std::span<const float> widths, float room, float gap, float narrowest = kNarrowest);

// The tab area's horizontal scroll and the two arrows around it.
struct Scroll {
  float offset = 0;
  float largest = 0;  // content width minus the visible width, never below 0
};
bool can_scroll_left(Scroll scroll);
bool can_scroll_right(Scroll scroll);
// One click: a step further (a narrowest tab and a gap), held to
// 0..largest.
float scrolled_left(Scroll scroll, float step = kNarrowest + kSpacing);
float scrolled_right(Scroll scroll, float step = kNarrowest + kSpacing);

}  // namespace vl::desktop::tab_layout
