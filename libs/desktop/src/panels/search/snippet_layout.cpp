#include "snippet_layout.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace vl::desktop {
namespace {

// The bytes of the longest start of word that measures at most room; at
// least its first character, so every line takes something.
std::size_t fitting_prefix(std::string_view word, float room, std::size_t run, const RunMeasure& measure) {
  std::size_t fits = 0;
  for (std::size_t at = 0; at < word.size();) {
    base::utf8::next_char(word, at);
    if (fits > 0 && measure(run, word.substr(0, at)) > room) break;
    fits = at;
  }
  return fits;
}

}  // namespace

std::vector<PlacedPiece> lay_out_runs(std::span<const std::string_view> runs, float width, const RunMeasure& measure) {
  std::vector<PlacedPiece> pieces;
  float x = 0;
  std::size_t line = 0;
  const auto place = [&](std::size_t run, std::string_view text) {
    if (text.empty()) return;
    const float w = measure(run, text);
    PlacedPiece* last = pieces.empty() ? nullptr : &pieces.back();
    if (last && last->run == run && last->line == line && last->text.data() + last->text.size() == text.data()) {
      last->text = std::string_view(last->text.data(), last->text.size() + text.size());
      last->width += w;
    } else {
      pieces.push_back({run, text, x, w, line});
    }
    x += w;
  };
  // A word's end in the runs after it, when no space parts them ("trace"
  // bold and "s" plain): it wraps with the word.
  const auto rest_of_word = [&](std::size_t run) {
    float w = 0;
    for (std::size_t next = run + 1; next < runs.size(); ++next) {
      const std::size_t end = std::min(runs[next].find(' '), runs[next].size());
      w += measure(next, runs[next].substr(0, end));
      if (end < runs[next].size()) break;
    }
    return w;
  };
  bool in_word = false;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    std::string_view rest = runs[run];
    while (!rest.empty()) {
      const std::size_t word_end = std::min(rest.find(' '), rest.size());
      const std::size_t spaces_end = std::min(rest.find_first_not_of(' ', word_end), rest.size());
      std::string_view word = rest.substr(0, word_end);
      const std::string_view spaces = rest.substr(word_end, spaces_end - word_end);
      const bool continues = in_word && !word.empty();
      const float tail = spaces_end == rest.size() && spaces.empty() ? rest_of_word(run) : 0;
      rest.remove_prefix(spaces_end);
      in_word = spaces.empty() && (in_word || !word.empty());
      // Spaces never wrap: at a line's end they may reach past it unseen.
      if (!word.empty() && !continues && x > 0 && x + measure(run, word) + tail > width) {
        ++line;
        x = 0;
      }
      while (!word.empty() && measure(run, word) > width - x) {
        const std::size_t cut = fitting_prefix(word, width - x, run, measure);
        place(run, word.substr(0, cut));
        word.remove_prefix(cut);
        ++line;
        x = 0;
      }
      place(run, word);
      place(run, spaces);
    }
  }
  return pieces;
}

std::size_t line_count(std::span<const PlacedPiece> pieces) {
  std::size_t lines = 1;
  for (const PlacedPiece& piece : pieces) lines = std::max(lines, piece.line + 1);
  return lines;
}

}  // namespace vl::desktop
