#include "desktop/canvas/match_context.hpp"

#include <algorithm>

#include "base/ligatures.hpp"
#include "base/utf8.hpp"

namespace vl::desktop::canvas {

std::string collapse_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    if (base::utf8::is_white_space(base::utf8::next_char(text, at))) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out.append(text.substr(from, at - from));
  }
  return out;
}

MatchContext match_context(const render::text::PageText& text, std::size_t start, std::size_t end) {
  // The spans are taken from the match's own glyph numbers and only then
  // cut to the page, so a match past the text gives empty sides.
  const std::size_t n = text.size();
  end = std::max(end, start);
  const std::size_t first = std::min(start, n), last = std::min(end, n);
  const std::size_t before_from = std::min(start - std::min(start, kContextGlyphs), first);
  const std::size_t after_to = end >= n ? n : std::min(end + std::min(n - end, kContextGlyphs), n);
  const auto shown = [&](std::size_t from, std::size_t to) {
    // A page text made elsewhere may still hold ligatures; the interface's
    // fonts have none.
    return base::spell_out_ligatures(collapse_whitespace(text.text_range(from, to)));
  };
  // A match inside a word ("trace" in "traces") keeps the rest of the
  // word against it; the page's ends still read as a space.
  const auto gap = [&](std::size_t at) {
    if (at == 0 || at >= n) return std::string(" ");
    const std::string joint = text.text_range(at - 1, at + 1);
    for (std::size_t i = 0; i < joint.size();) {
      if (base::utf8::is_white_space(base::utf8::next_char(joint, i))) return std::string(" ");
    }
    return std::string();
  };
  return {"\u2026" + shown(before_from, first) + gap(first), shown(first, last),
          gap(last) + shown(last, after_to) + "\u2026"};
}

}  // namespace vl::desktop::canvas
