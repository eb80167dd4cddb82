// render::text::PageText: the extracted text of one page, every glyph drawn
// with Unicode text (invisible text included) in reading order, with the
// line it belongs to and whether a word space precedes it; and the
// questions the canvas, search, copying and the command line ask of it.
// Nothing here re-reads the document.
//
// Thread-safety: immutable after construction; shared between threads by
// std::shared_ptr<const PageText> and queried without locking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/text/text_glyph.hpp"

namespace vl::render::text {

// Glyphs start <= i < end.
struct GlyphRange {
  std::size_t start = 0;
  std::size_t end = 0;

  bool operator==(const GlyphRange&) const = default;
};

// First and last glyph, both included.
using GlyphSpan = std::pair<std::size_t, std::size_t>;

class PageText {
 public:
  PageText() = default;
  // The three lists have one entry per glyph; lines start at 0, never
  // decrease and grow by one per new line; the first glyph of a line has no
  // space before it. Longer lists are cut to the shortest.
  PageText(std::vector<TextGlyph> glyphs, std::vector<std::uint32_t> lines, std::vector<bool> space_before);

  const std::vector<TextGlyph>& glyphs() const { return glyphs_; }
  const std::vector<std::uint32_t>& lines() const { return lines_; }
  const std::vector<bool>& space_before() const { return space_before_; }
  std::size_t size() const { return glyphs_.size(); }
  bool empty() const { return glyphs_.empty(); }

  // The whole page: text_range(0, size()).
  std::string text() const;
  // Glyphs start <= i < end; a line feed before a glyph that starts a new
  // line, a space before one with a word space, nothing before the first.
  std::string text_range(std::size_t start, std::size_t end) const;

  // Highlight boxes: one per run of consecutive glyphs on one line.
  std::vector<Rect> selection_rects(std::size_t start, std::size_t end) const;
  std::vector<Rect> rects_for_glyphs(const std::vector<std::size_t>& indices) const;
  // Ascending indices of the glyphs whose box centre lies inside the
  // rectangle given by two corners in any order, edges included.
  std::vector<std::size_t> glyphs_in_rect(float x0, float y0, float x1, float y1) const;
  // The glyph nearest to a point, vertical distance weighing three times
  // the horizontal; none only on a page without glyphs.
  std::optional<std::size_t> glyph_at(float x, float y) const;
  // The run of glyphs around index on its line.
  std::optional<GlyphSpan> line_range(std::size_t index) const;
  // The word around index: neighbours on the same line without a word space
  // between, stopping at blank glyphs.
  std::optional<GlyphSpan> word_range(std::size_t index) const;

  // Literal search: hits in ascending order, never overlapping. Without
  // case_sensitive both sides are folded to lower case; runs of white space
  // in the query match one word space or line break.
  std::vector<GlyphRange> find(std::string_view query, bool case_sensitive, bool whole_word) const;
  std::vector<GlyphRange> find_plain(std::string_view query) const { return find(query, false, false); }

 private:
  std::vector<TextGlyph> glyphs_;
  std::vector<std::uint32_t> lines_;
  std::vector<bool> space_before_;
};

// The text of a selection given as glyph indices (as glyphs_in_rect gives
// them), laid out in rows joined by line feeds, the parts of a row joined by
// tabs; right-to-left rows read from the right. A selection with turned
// text gives its line parts one per line in selection order.
std::string extract_text(const PageText& page, const std::vector<std::size_t>& indices);

}  // namespace vl::render::text
