/*
 * Converts line-ending styles to their PDF names and back through one table. A style's number is
 * its position in that table, so reordering the names changes what both directions return.
 */
#include "annot/line_ending.hpp"

#include <array>

namespace vl::annot {

namespace {

// By style, as the PDF LE entry spells them.
constexpr std::array<std::string_view, LineEnding::kCount> kNames = {
    "None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow", "Slash",
};

}  // namespace

std::string_view LineEnding::name() const { return kNames[style_]; }

// The match is exact and case-sensitive: "Butt" is found at position 6, "butt" gives none.
std::optional<LineEnding> LineEnding::from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return LineEnding(static_cast<Style>(i));
  }
  return std::nullopt;
}

cos::Object LineEnding::le_array(LineEnding start, LineEnding end) {
  return cos::Object(cos::Object::Array{cos::Object::name(start.name()), cos::Object::name(end.name())});
}

}  // namespace vl::annot
