// A PDF string: raw bytes plus the form it was read in.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::cos {

struct PdfString {
  base::ByteVec bytes;  // after escape processing; no encoding implied
  bool hex = false;     // read as <...>; written back in that form

  static PdfString literal(base::ByteVec bytes) { return PdfString{std::move(bytes), false}; }
  static PdfString literal(base::ByteSpan bytes) { return literal(base::ByteVec(bytes.begin(), bytes.end())); }
  static PdfString literal(std::string_view bytes) { return literal(base::as_bytes(bytes)); }

  // The PDF text-string encoding of UTF-8 text: plain printable ASCII (plus
  // TAB, LF, CR) stays as is; anything else becomes FE FF and UTF-16BE.
  // Invalid UTF-8 in the input is read as U+FFFD.
  static PdfString from_text(std::string_view utf8);

  // The UTF-8 text a PDF text string stands for (UTF-16BE with a mark,
  // UTF-8 with or without a mark, else PDFDocEncoding). Never fails.
  static std::string to_text(base::ByteSpan bytes);
  std::string to_text() const { return to_text(bytes); }

  bool operator==(const PdfString&) const = default;
};

}  // namespace vl::cos
