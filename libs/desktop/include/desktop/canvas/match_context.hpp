// The words around a find match as a result list shows them, cut from the
// page's text when the match is found, so the list needs no page text to
// draw a row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

// Glyphs of the page taken on either side of a match.
inline constexpr std::size_t kContextGlyphs = 36;

struct MatchContext {
  std::string before;  // "…", the words before the match, a space unless the match starts mid-word
  std::string hit;     // the matched words
  std::string after;   // a space unless the match ends mid-word, the words after the match, "…"

  bool operator==(const MatchContext&) const = default;
};

// The text with every run of white space (Unicode's White_Space) made one
// space and none left at either end.
std::string collapse_whitespace(std::string_view text);

// The context of glyphs start <= i < end, each side kContextGlyphs long at
// most; a range past the page's glyphs is cut to them, so a match beyond
// the text gives empty pieces. The ellipses and spaces are there even when
// a side is empty, at the start or end of the page. Ligature characters
// (U+FB00 to U+FB06) are spelled out in their letters.
MatchContext match_context(const render::text::PageText& text, std::size_t start, std::size_t end);

}  // namespace vl::desktop::canvas
