// The writers' shared text functions: the XML character filter, escaping
// and colour conversion.
#include "office/page.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "render/text/char_classes.hpp"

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

std::vector<DirectedText> directed_text(std::string_view text) {
  std::vector<DirectedText> out;
  std::size_t start = 0;    // of the open stretch
  std::size_t rtl_end = 0;  // just past its last right-to-left character
  bool rtl = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t here = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (base::utf8::is_white_space(c)) continue;  // goes with what follows it
    const bool right = render::text::is_rtl_char(c);
    if (right != rtl) {
      // Spaces after a right-to-left stretch go on left to right.
      const std::size_t cut = rtl ? rtl_end : here;
      if (cut > start) out.push_back({text.substr(start, cut - start), rtl});
      start = cut;
      rtl = right;
    }
    if (right) rtl_end = at;
  }
  const std::size_t cut = rtl ? rtl_end : text.size();
  if (cut > start) out.push_back({text.substr(start, cut - start), rtl});
  if (cut < text.size()) out.push_back({text.substr(cut), false});
  return out;
}

std::optional<std::string> colour_hex(const Colour& colour) {
  if (colour_rgb(colour) == std::array<std::uint8_t, 3>{}) return std::nullopt;
  return rgb_hex(colour);
}

}  // namespace vl::office
