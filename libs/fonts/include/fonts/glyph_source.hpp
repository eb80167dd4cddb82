// fonts::GlyphSource: the glyphs of one FontProgram for one thread.
// Character codes come from PdfFont::char_codes; a code selects a glyph as
// the font's encoding, character maps and CID mapping say, and the glyph's
// outline is sent normalised to 1000 units per em, y up, with the program's
// FontMatrix applied. Outlines are kept per glyph after the first request.
//
// Not for concurrent use (the parsed face keeps one glyph slot): make one
// source per thread and program; sources over the same program share the
// program and its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "fonts/font_program.hpp"
#include "fonts/parsed_font.hpp"

namespace vl::fonts {

// A glyph outline recorded once and replayed any number of times.
class GlyphPath {
 public:
  enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };

  // Sends the recorded commands to sink.
  void replay(OutlineSink& sink) const;
  bool empty() const { return verbs_.empty(); }
  const std::vector<Verb>& verbs() const { return verbs_; }
  // x and y of every point in verb order: one point per Move or Line, two
  // per Quad, three per Cubic, none per Close.
  const std::vector<double>& coordinates() const { return coordinates_; }
  // Smallest box around every point, control points included: x0, y0, x1,
  // y1; all 0 for an empty path.
  std::array<double, 4> bounds() const;

 private:
  friend class PathRecorder;
  std::vector<Verb> verbs_;
  std::vector<double> coordinates_;
};

class GlyphSource {
 public:
  explicit GlyphSource(std::shared_ptr<const FontProgram> program);
  // face: the program's bytes parsed already (FontProgram::load_parsed).
  GlyphSource(std::shared_ptr<const FontProgram> program, std::optional<ParsedFont> face);
  GlyphSource(GlyphSource&&) noexcept;
  GlyphSource& operator=(GlyphSource&&) noexcept;
  ~GlyphSource();

  const FontProgram& program() const { return *program_; }

  // The glyph the code selects; none when it selects no glyph or .notdef.
  std::optional<std::uint32_t> glyph(std::uint32_t code);
  // The code's glyph is a stand-in: picked by CID, as nothing says which
  // glyph the code means (FontProgram::stand_in_glyphs), or as the stand-in
  // has none for the code's text.
  bool stands_in(std::uint32_t code);
  // The glyph's outline in 1000 units per em; nullptr when the code selects
  // no glyph. A glyph without contours (a space) gives an empty path.
  std::shared_ptr<const GlyphPath> outline(std::uint32_t code);
  // Sends the outline of the code's glyph to sink; false when the code
  // selects no glyph (a selected glyph without contours sends nothing).
  bool draw(std::uint32_t code, OutlineSink& sink);
  // The program's own advance of the code's glyph in 1000 units per em;
  // none when the code selects no glyph.
  std::optional<double> advance(std::uint32_t code);

 private:
  struct CodeGlyph {
    std::optional<std::uint32_t> glyph;
    bool stand_in = false;
  };
  CodeGlyph find_glyph(std::uint32_t code);
  CodeGlyph code_glyph(std::uint32_t code);

  std::shared_ptr<const FontProgram> program_;
  std::optional<ParsedFont> face_;
  std::unordered_map<std::uint32_t, CodeGlyph> code_glyphs_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const GlyphPath>> outlines_;
};

}  // namespace vl::fonts
