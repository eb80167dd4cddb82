// The program's icons. Each name of the set (the lower-case, hyphenated
// names the command tables carry: "rotate-cw", "trash-2") is a glyph of
// Debian's Material Design icon font, which theme_fonts merges into every
// interface face at the same size and pixel density. Icons are tinted as
// they are drawn, so one set serves the light and the dark theme. Without
// the font (logged once) nothing is painted and buttons show their labels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct ImDrawList;

namespace vl::desktop::icons {

struct Glyph {
  std::string_view name;
  char32_t code = 0;  // in the icon font
};

// Every icon of the set, sorted by name.
std::span<const Glyph> table();
// The glyph of a name the set holds; none for any other name.
std::optional<char32_t> code(std::string_view name);
// The name the set draws for this one: itself when the set holds it,
// else "square".
std::string_view resolved(std::string_view name);
// The icon glyphs as toolkit glyph ranges (pairs, ended by 0), for baking.
const std::uint16_t* glyph_ranges();

// Whether the current toolkit fonts hold the icon glyphs.
bool available();
// Paints the named icon (resolved) in the size x size square centred on
// the box (window points: left, top, right, bottom), tinted with the
// packed colour; false, painting nothing, when the fonts lack the glyph.
bool paint(ImDrawList& list, std::array<float, 4> box, std::string_view name, float size, std::uint32_t colour);

}  // namespace vl::desktop::icons
