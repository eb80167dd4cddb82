/*
 * Converts PDF/A levels to and from their written names, and words the message for a name that
 * parse does not accept.
 */
#include "preflight/level.hpp"

#include "preflight/finding.hpp"

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vl::preflight {
namespace {

bool escaped_in_message(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string_view PdfaLevel::label() const { return value_ == Pdfa2b ? "PDF/A-2b" : "PDF/A-3b"; }

std::string PdfaId::label() const { return "PDF/A-" + std::to_string(part) + base::ascii_lower(conformance); }

std::uint8_t PdfaLevel::part() const { return value_ == Pdfa2b ? 2 : 3; }

std::optional<PdfaLevel> PdfaLevel::parse(std::string_view text) {
  std::string normal;
  // Case and separators are dropped wherever they stand, so "PDF/A-2b" becomes "pdfa2b" and "A-3B"
  // becomes "a3b". Other characters stay and make the match fail.
  for (char c : base::ascii_lower(text)) {
    if (c != '/' && c != '-' && c != ' ') normal += c;
  }
  if (normal == "pdfa2b" || normal == "a2b" || normal == "2b") return PdfaLevel(Pdfa2b);
  if (normal == "pdfa3b" || normal == "a3b" || normal == "3b") return PdfaLevel(Pdfa3b);
  return std::nullopt;
}

std::string PdfaLevel::unknown_message(std::string_view text) {
  return "unknown PDF/A level " + base::utf8::quoted(text, escaped_in_message) + " (2b or 3b)";
}

}  // namespace vl::preflight
