// The writers' shared text functions: the XML character filter, escaping
// and colour conversion.
#include "office/page.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"

namespace vl::office {

bool is_xml_char(char32_t c) {
  if (c == U'\t' || c == U'\n' || c == U'\r') return true;
  return c >= 0x20 && c != 0x7F && c != 0xFFFE && c != 0xFFFF;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const base::utf8::Char c = base::utf8::read(text, at);
    at += c.length;
    // An ill-formed sequence is dropped too: the output must be UTF-8.
    if (!c.valid || !is_xml_char(c.value)) continue;
    switch (c.value) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default: base::utf8::append(out, c.value);
    }
  }
  return out;
}

std::array<std::uint8_t, 3> colour_rgb(const Colour& colour) {
  std::array<std::uint8_t, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = colour[i];
    out[i] = std::isfinite(v)
                 ? static_cast<std::uint8_t>(std::clamp(std::round(std::clamp(v, 0.0, 1.0) * 255), 0.0, 255.0))
                 : 0;
  }
  return out;
}

std::string rgb_hex(const Colour& colour) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : colour_rgb(colour)) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::optional<std::string> colour_hex(const Colour& colour) {
  if (colour_rgb(colour) == std::array<std::uint8_t, 3>{}) return std::nullopt;
  return rgb_hex(colour);
}

}  // namespace vl::office
