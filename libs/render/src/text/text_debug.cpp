/*
 * Builds the text of the glyph dump and reads the switch for it; nothing here prints. Numbers feed
 * matrices, and matrices and quoted text feed the two line builders. Quoting escapes line breaks
 * and other unprintable characters, so glyph text cannot split a line. No state is kept between
 * calls.
 */
#include "text/text_debug.hpp"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/utf8.hpp"

namespace vl::render::text::detail {

namespace {

bool printable(char32_t c) {
  if (c == ' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return false;
    default: return true;
  }
}

}  // namespace

// Only the variable's presence counts, so setting it to 0 turns the dump on too.
bool text_debug_enabled() { return std::getenv(kTextDebugVariable) != nullptr; }

std::string debug_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  const double magnitude = std::fabs(value);
  // Zero is kept out of the exponent form, so it prints as 0.0, and negative zero as -0.0.
  if (value != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // "1.5e-07" -> "1.5e-7", "1e+16" -> "1e16".
    std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, 1);
    // Strips the zeros that pad the exponent to two digits, but at most all digits except the
    // last, so the exponent can't end up empty: "07" becomes "7", "10" stays.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "e" + (negative ? "-" : "") + exponent;
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  // The shortest fixed form of a whole number has no point: 3 gives "3" and becomes "3.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string debug_matrix(const content::Matrix& m) {
  return "[" + debug_number(m.a) + ", " + debug_number(m.b) + ", " + debug_number(m.c) + ", " + debug_number(m.d) +
         ", " + debug_number(m.e) + ", " + debug_number(m.f) + "]";
}

std::string debug_quote(std::string_view text) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size()) {
    // The call moves at past the character it decodes, which is what ends the loop.
    const char32_t c = base::utf8::next_char(text, at);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        if (printable(c)) {
          base::utf8::append(out, c);
        } else {
          char hex[16];
          const auto result = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16);
          out += "\\u{" + std::string(hex, result.ptr) + "}";
        }
    }
  }
  return out + "\"";
}

std::string no_unicode_line(std::string_view kind, const content::Matrix& m) {
  return "NOUNICODE " + std::string(kind) + " " + debug_matrix(m) + "\n";
}

std::string glyph_line(std::string_view kind, std::string_view text, const content::Matrix& transform,
                       const content::Matrix& glyph_transform) {
  return std::string(kind) + " " + debug_quote(text) + " transform=" + debug_matrix(transform) +
         " glyph_transform=" + debug_matrix(glyph_transform) + "\n";
}

}  // namespace vl::render::text::detail
