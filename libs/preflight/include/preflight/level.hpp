// preflight::PdfaLevel: the PDF/A target a document is checked against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::preflight {

class PdfaLevel {
 public:
  enum Value : std::uint8_t { Pdfa2b, Pdfa3b };

  constexpr PdfaLevel(Value value) : value_(value) {}

  // "PDF/A-2b" or "PDF/A-3b".
  std::string_view label() const;
  // 2 or 3.
  std::uint8_t part() const;
  Value value() const { return value_; }

  // ASCII letters lower-cased and every "/", "-" and space removed, the
  // text must read pdfa2b, a2b or 2b (or the same for 3b): "PDF/A 3B" is
  // accepted, "2b" followed by a tab is not.
  static std::optional<PdfaLevel> parse(std::string_view text);
  // What a caller says when parse refuses text.
  static std::string unknown_message(std::string_view text);

  bool operator==(const PdfaLevel&) const = default;

 private:
  Value value_;
};

}  // namespace vl::preflight
