/*
 * Turns attribute text into enum values by looking up the trimmed word in a small table for each
 * attribute. Missing and unknown text are treated alike: presence and layout fall back to a
 * default, while the two alignments return nothing, so a parent's setting can stand when styles
 * are resolved.
 */
#include <array>
#include <utility>

#include "base/utf8.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::model {

namespace {

// The match is exact and case-sensitive. N must equal the number of entries: a spare slot would
// hold an empty name and match blank text.
template <typename E, std::size_t N>
std::optional<E> keyword(const std::string* text, const std::array<std::pair<std::string_view, E>, N>& table) {
  if (text == nullptr) return std::nullopt;
  const std::string_view word = base::utf8::trim(*text);
  for (const auto& [name, value] : table) {
    if (word == name) return value;
  }
  return std::nullopt;
}

}  // namespace

Presence parse_presence(const std::string* text) {
  static constexpr std::array<std::pair<std::string_view, Presence>, 4> kWords = {{
      {"visible", Presence::Visible},
      {"invisible", Presence::Invisible},
      {"hidden", Presence::Hidden},
      {"inactive", Presence::Inactive},
  }};
  return keyword(text, kWords).value_or(Presence::Visible);
}

// Positioned has no table entry; it is reached only as the fallback.
Layout parse_layout(const std::string* text) {
  static constexpr std::array<std::pair<std::string_view, Layout>, 5> kWords = {{
      {"tb", Layout::Tb},
      {"lr-tb", Layout::LrTb},
      {"rl-tb", Layout::RlTb},
      {"table", Layout::Table},
      {"row", Layout::Row},
  }};
  return keyword(text, kWords).value_or(Layout::Positioned);
}

std::optional<HAlign> parse_halign(const std::string* text) {
  static constexpr std::array<std::pair<std::string_view, HAlign>, 5> kWords = {{
      {"left", HAlign::Left},
      {"center", HAlign::Center},
      {"right", HAlign::Right},
      {"justify", HAlign::Justify},
      {"justifyAll", HAlign::Justify},
  }};
  return keyword(text, kWords);
}

std::optional<VAlign> parse_valign(const std::string* text) {
  static constexpr std::array<std::pair<std::string_view, VAlign>, 3> kWords = {{
      {"top", VAlign::Top},
      {"middle", VAlign::Middle},
      {"bottom", VAlign::Bottom},
  }};
  return keyword(text, kWords);
}

// Invisible content keeps its room on the page, whereas hidden and inactive content does not.
bool takes_space(Presence presence) { return presence == Presence::Visible || presence == Presence::Invisible; }

}  // namespace vl::xfa::model
