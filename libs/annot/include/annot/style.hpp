// The look of a comment and of a redaction mark's overlay text, with their
// defaults. Plain copyable values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "annot/rgb.hpp"

namespace vl::annot {

// The fonts text boxes and redaction overlays can name.
enum class StandardFont : std::uint8_t { Helvetica = 0, Times = 1, Courier = 2 };

// The font resource name: Helv, TiRo or Cour.
std::string_view resource_name(StandardFont font);
// "Helvetica", "Times Roman" or "Courier".
std::string_view label(StandardFont font);
// TiRo, Times-Roman and TimesRoman are Times; Cour and Courier are
// Courier; anything else is Helvetica.
StandardFont standard_font_from_name(std::string_view name);

// Default-constructed: colour (1, 0.82, 0), opacity 1, width 1, no fill.
struct AnnotStyle {
  // Interior (IC) of rectangles, ovals, polygons and redaction marks; the
  // background (C) of text boxes and callouts.
  std::optional<Rgb> fill;
  // C of most kinds; the text colour of text boxes.
  Rgb color{1, 0.82, 0};
  double opacity = 1;  // CA
  double width = 1;    // BS W, in points

  bool operator==(const AnnotStyle&) const = default;
};

// Default-constructed: automatic size, red text, centred, Helvetica, once.
struct RedactStyle {
  double font_size = 0;  // 0: automatic
  Rgb text_color{1, 0, 0};
  std::uint8_t align = 1;  // the Q value: 0 left, 1 centred, 2 right
  StandardFont font = StandardFont::Helvetica;
  bool repeat = false;  // the overlay text fills the marked area

  bool operator==(const RedactStyle&) const = default;
};

}  // namespace vl::annot
