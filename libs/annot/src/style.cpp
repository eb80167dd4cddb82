/*
 * Translates between the StandardFont values and the names used for them in resources, labels and
 * appearance strings. Resource names survive a round trip, Helvetica's through the fallback.
 */
#include "annot/style.hpp"

#include <array>

#include "cos/names.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

struct FontRow {
  std::string_view resource;
  std::string_view label;
};

// By StandardFont.
constexpr std::array<FontRow, 3> kFonts = {{
    {names::kHelv, "Helvetica"},
    {names::kTiRo, "Times Roman"},
    {names::kCour, "Courier"},
}};

// The font names of default appearance strings that mean Times or Courier.
constexpr std::string_view kTimesNames[] = {names::kTiRo, "Times-Roman", "TimesRoman"};
constexpr std::string_view kCourierNames[] = {names::kCour, names::kCourier};

}  // namespace

// The enum value is the row index, so kFonts must keep the enum's order.
std::string_view resource_name(StandardFont font) { return kFonts[static_cast<std::size_t>(font)].resource; }

std::string_view label(StandardFont font) { return kFonts[static_cast<std::size_t>(font)].label; }

StandardFont standard_font_from_name(std::string_view name) {
  for (const std::string_view times : kTimesNames) {
    if (name == times) return StandardFont::Times;
  }
  for (const std::string_view courier : kCourierNames) {
    if (name == courier) return StandardFont::Courier;
  }
  // Any other name, even an empty one or "courier" in the wrong case, falls back to Helvetica, so
  // callers cannot detect an unknown font.
  return StandardFont::Helvetica;
}

}  // namespace vl::annot
