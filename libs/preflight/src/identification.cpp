/*
 * Turns the identification properties of an XMP packet into PDF/A and PDF/UA claims. Numbers and
 * letters are normalised first, and kept_claims builds on declared_pdfa and declared_pdfua. In
 * contrast, identifies compares the part as exact text, so "02" is declared as part 2 but does not
 * identify level 2.
 */
#include "identification.hpp"

namespace vl::preflight::detail {
namespace {

std::optional<std::uint8_t> small_number(const std::optional<std::string>& text) {
  // Three digits keep value at 999 or less, so it cannot overflow; "256" passes here and is
  // refused by the range test below.
  if (!text || text->empty() || text->size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

std::optional<PdfaId> declared_pdfa(const xmp::Properties& properties) {
  const std::optional<std::uint8_t> part = small_number(properties.get("pdfaid:part"));
  if (!part) return std::nullopt;
  // A missing conformance becomes an empty string and does not void the claim.
  return PdfaId{*part, upper(properties.get("pdfaid:conformance").value_or(""))};
}

std::optional<std::uint8_t> declared_pdfua(const xmp::Properties& properties) {
  return small_number(properties.get("pdfuaid:part"));
}

bool identifies(const xmp::Properties& properties, PdfaLevel level) {
  const std::optional<std::string> part = properties.get("pdfaid:part");
  const std::optional<std::string> letter = properties.get("pdfaid:conformance");
  if (part != std::to_string(level.part()) || !letter) return false;
  const std::string up = upper(*letter);
  return up == "B" || up == "A" || up == "U";
}

xmp::Claims kept_claims(const xmp::Properties& properties, PdfaLevel level) {
  xmp::Claims claims;
  const std::optional<PdfaId> declared = declared_pdfa(properties);
  // Conformance is already upper case here, so "a" counts as "A". A claim of B, or one for another
  // part, leaves claims.conformance at its default.
  if (declared && declared->part == level.part() && (declared->conformance == "A" || declared->conformance == "U")) {
    claims.conformance = declared->conformance[0];
  }
  // Carried over whatever the PDF/A level is.
  claims.pdfua_part = declared_pdfua(properties);
  return claims;
}

}  // namespace vl::preflight::detail
