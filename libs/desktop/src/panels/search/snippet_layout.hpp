// A result row's text, runs of it in different fonts, laid out in lines
// of a given width: a word that does not fit on the line goes whole to
// the next one (with its end in the runs after it when no space comes
// between), and a word wider than a whole line is broken between its
// characters.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace vl::desktop {

// A piece of one run on one line, x from the line's start.
struct PlacedPiece {
  std::size_t run = 0;
  std::string_view text;
  float x = 0;
  float width = 0;
  std::size_t line = 0;

  bool operator==(const PlacedPiece&) const = default;
};

// The width of a text drawn in the font of a run.
using RunMeasure = std::function<float(std::size_t run, std::string_view text)>;

// The runs one after the other in lines of at most width, words split at
// spaces; the pieces of a run that follow each other on a line are one.
// The pieces view the runs' own text.
std::vector<PlacedPiece> lay_out_runs(std::span<const std::string_view> runs, float width, const RunMeasure& measure);

// How many lines the pieces take (at least 1).
std::size_t line_count(std::span<const PlacedPiece> pieces);

}  // namespace vl::desktop
