#include "annot/line_ending.hpp"

#include <array>

#include "annot/appearance.hpp"

namespace vl::annot {

namespace {

// By style, as the PDF LE entry spells them.
constexpr std::array<std::string_view, LineEnding::kCount> kNames = {
    "None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow", "Slash",
};

}  // namespace

std::string_view LineEnding::name() const { return kNames[style_]; }

namespace appearance {

std::optional<LineEnding> parse_line_ending(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return LineEnding(static_cast<LineEnding::Style>(i));
  }
  return std::nullopt;
}

}  // namespace appearance

}  // namespace vl::annot
