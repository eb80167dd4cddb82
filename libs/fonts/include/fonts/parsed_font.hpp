// A TrueType, OpenType or CFF font file parsed for the few things the
// program draws with it: the character map, advances, metrics and unhinted
// glyph outlines at the default instance. Values are in font units.
// Not for concurrent use: the parser keeps one glyph slot per font, so each
// thread parses its own (parsing is cheap; tables load lazily).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bytes.hpp"

namespace vl::fonts {

// Receives the drawing commands of one glyph outline, in font units.
class OutlineSink {
 public:
  virtual ~OutlineSink() = default;
  virtual void move_to(double x, double y) = 0;
  virtual void line_to(double x, double y) = 0;
  virtual void quad_to(double x1, double y1, double x, double y) = 0;
  virtual void cubic_to(double x1, double y1, double x2, double y2, double x, double y) = 0;
  virtual void close() = 0;
};

class ParsedFont {
 public:
  // Face `index` of the file (collections hold several); none when the
  // bytes are not a font. The bytes must outlive the parsed font.
  static std::optional<ParsedFont> parse(base::ByteSpan data, unsigned index = 0);

  ParsedFont(ParsedFont&&) noexcept;
  ParsedFont& operator=(ParsedFont&&) noexcept;
  ~ParsedFont();

  std::string family() const;
  std::string style() const;
  // units per em as the font states it (0 for fonts without one).
  std::uint32_t units_per_em() const;
  std::uint32_t glyph_count() const;
  // Ascent and descent of the default instance (typographic metrics when
  // the font asks for them, else the horizontal header's).
  double ascent() const;
  double descent() const;

  // The glyph of a character in the font's Unicode character map.
  std::optional<std::uint32_t> glyph_index(char32_t ch) const;
  // Horizontal advance; none when the font gives none for the glyph.
  std::optional<double> advance(std::uint32_t glyph) const;
  // True when the glyph has an outline with at least one contour.
  bool has_outline(std::uint32_t glyph) const;
  // Draws the glyph's outline unhinted into sink; false (nothing drawn)
  // when the glyph has no outline.
  bool draw(std::uint32_t glyph, OutlineSink& sink) const;

 private:
  struct Impl;
  explicit ParsedFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vl::fonts
