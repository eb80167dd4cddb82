// annot::LineEnding: the ten decorations a line, an arrow, a polyline or a
// callout can carry at its ends (the PDF LE names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vl::annot {

// A plain copyable value; looking a style up by name is
// appearance::parse_line_ending.
class LineEnding {
 public:
  // In the order of the PDF names; the values are the tags stored by the
  // program's edit records.
  enum Style : std::uint8_t {
    None,
    Square,
    Circle,
    Diamond,
    OpenArrow,
    ClosedArrow,
    Butt,
    ROpenArrow,
    RClosedArrow,
    Slash,
  };
  static constexpr std::size_t kCount = 10;

  constexpr LineEnding(Style style = None) : style_(style) {}

  constexpr Style style() const { return style_; }
  // The PDF name ("None", "OpenArrow", ...).
  std::string_view name() const;

  friend constexpr bool operator==(LineEnding, LineEnding) = default;

 private:
  Style style_;
};

}  // namespace vl::annot
