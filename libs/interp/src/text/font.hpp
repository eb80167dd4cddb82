// A font of the document as the interpreter draws it: the measuring side
// (codes, widths, text) from fonts::PdfFont, vertical metrics, and for
// Type3 fonts the glyph programs with their matrix and resources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "content/matrix.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"
#include "detail/resolve.hpp"
#include "fonts/font_program.hpp"
#include "fonts/glyph_source.hpp"
#include "fonts/pdf_font.hpp"
#include "fonts/substitute_widths.hpp"
#include "interp/path.hpp"
#include "resources/resources.hpp"

namespace vl::interp::detail {

struct RunState;

// A glyph's vertical metrics in text space per unit of font size: the
// advance w1 (negative runs down the page) and the position (vx, vy) of
// the horizontal origin relative to the vertical one.
struct VerticalMetrics {
  double w1 = -1.0;
  double vx = 0.5;
  double vy = 0.88;
};

struct Font {
  std::uint64_t id = 0;
  std::optional<cos::ObjectId> object;  // the font dictionary's, when it is one
  // The dictionary read for codes, widths and text; never null once
  // loaded.
  std::shared_ptr<const fonts::PdfFont> measures;
  // The font dictionary; null for the default font.
  const cos::Dictionary* dict = nullptr;
  Holder dict_holder;  // keeps the font dictionary loaded
  bool vertical = false;

  const fonts::PdfFont& pdf() const { return *measures; }
  // This thread's glyphs of the font program (a substitute for an
  // unembedded font), null for Type3 fonts. The program is loaded on first
  // use: text needs codes, widths and Unicode, and runs without outlines
  // (Settings::glyph_outlines) load it only for stand_in_program.
  fonts::GlyphSource* source(RunState& state);
  // The program when some of the codes in bytes are drawn with stand-in
  // glyphs (fonts::GlyphSource::stands_in), else null. The program is read
  // for a font that may draw them, in every run, so that each page can say
  // so.
  const fonts::FontProgram* stand_in_program(RunState& state, base::ByteSpan bytes);

  // Vertical writing: /DW2 and /W2 of a CID font.
  double default_w1 = -1.0;
  double default_vy = 0.88;
  struct VerticalRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    double w1 = -1.0;
    double vx = 0.5;
    double vy = 0.88;
  };
  std::vector<VerticalRange> vertical_ranges;

  // Type3 fonts.
  bool type3 = false;
  content::Matrix font_matrix{0.001, 0, 0, 0.001, 0, 0};
  Holder char_procs_holder;
  const cos::Dictionary* char_procs = nullptr;
  Resources resources;                                         // empty: the caller's resources apply
  std::unordered_map<std::uint32_t, std::string> glyph_names;  // from /Encoding /Differences

  // Decoded Type3 glyph programs, by code (null: none or undecodable).
  std::unordered_map<std::uint32_t, base::SharedBytes> programs;
  // /FontBBox of a Type3 font, when it has area.
  std::optional<cos::Rect> font_bbox;
  // Type3 glyph boxes read so far, by code.
  std::unordered_map<std::uint32_t, std::optional<cos::Rect>> glyph_boxes;

  // Advances looked up so far, by code.
  std::unordered_map<std::uint32_t, double> widths;

  // Outlines drawn so far, by code (glyph space, 1000 units per em; a
  // substitute's glyphs stretched to the widths the font states).
  std::unordered_map<std::uint32_t, std::shared_ptr<const Path>> outlines;

  VerticalMetrics vertical_metrics(RunState& state, std::uint32_t code);
  // Horizontal advance of a code in text space per unit of font size: the
  // width the font states, else the stand-in's metrics (unembedded fonts,
  // standard fonts without /Widths among them) or, in runs that want
  // outlines, the embedded program's own advance, else the dictionary's
  // default or estimate.
  double width(RunState& state, std::uint32_t code);
  // Whether the font states the code's width itself.
  bool states_width(std::uint32_t code) const;
  // The glyph program of a Type3 code, or nullptr.
  const cos::Stream* char_proc(const cos::Document& doc, std::uint32_t code, Holder& holder) const;
  // The decoded Type3 program of a code, decoded once; null when none.
  base::SharedBytes glyph_program(RunState& state, std::uint32_t code);
  // The box of a Type3 glyph in glyph space: the d1 box its program
  // declares, else the font's /FontBBox; none when neither has area.
  std::optional<cos::Rect> glyph_box(RunState& state, std::uint32_t code);
  // The outline of a code; an empty path when the font has none for it,
  // and in runs that want no outlines.
  std::shared_ptr<const Path> outline(RunState& state, std::uint32_t code);

 private:
  // Loads the program and this thread's source, once.
  void load_program(RunState& state);
  // The stand-in's metrics of an unembedded simple font, once.
  void read_substitute(const RunState& state);

  std::shared_ptr<const fonts::FontProgram> program_;
  std::unique_ptr<fonts::GlyphSource> source_;
  // fonts::FontProgram::may_draw_stand_ins, read on the first text shown.
  std::optional<bool> may_stand_in_;
  // Read on the first width the font does not state.
  bool substitute_read_ = false;
  std::optional<fonts::SubstituteWidths> substitute_;
};

// The font of a resource entry: loaded once per thread cache when stored
// by reference, else for this use only. Never fails: an unreadable entry
// gives the default font.
// holder keeps value loaded.
std::shared_ptr<Font> load_font(RunState& state, const cos::Object* value, Holder holder,
                                std::optional<cos::ObjectId> id);

}  // namespace vl::interp::detail
