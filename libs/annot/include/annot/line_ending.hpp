// annot::LineEnding: the ten decorations a line, an arrow, a polyline or a
// callout can carry at its ends (the PDF LE names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cos/object.hpp"

namespace vl::annot {

// A plain copyable value.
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

  // The ending whose PDF name equals name exactly (case-sensitive), or none.
  static std::optional<LineEnding> from_name(std::string_view name);
  // The array [/start /end] of LE entries.
  static cos::Object le_array(LineEnding start, LineEnding end);

  constexpr Style style() const { return style_; }
  // The PDF name ("None", "OpenArrow", ...).
  std::string_view name() const;
  // Every ending but None is drawn.
  constexpr bool is_drawn() const { return style_ != None; }

  friend constexpr bool operator==(LineEnding, LineEnding) = default;

 private:
  Style style_;
};

}  // namespace vl::annot
