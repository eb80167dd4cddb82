// The invisible text layer of a recognised page: every word drawn again in
// text rendering mode 3 (neither filled nor stroked) in Helvetica, its
// advance stretched over the word's box, so the page can be searched,
// selected and copied while it looks unchanged. The fragment names the
// font /VLHelv, which the page editing library gives the page when it adds
// the fragment.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"

namespace vl::ocr {

// A word on the page, in user space (points, y up): origin is the corner
// where reading starts on the baseline side, along runs from there to the
// other end of that side (its length the word's width), up from there to
// the top side (its length the word's height). On a rotated page both
// vectors turn with it.
struct PlacedWord {
  std::string text;
  std::pair<double, double> origin{};
  std::pair<double, double> along{};
  std::pair<double, double> up{};
  bool operator==(const PlacedWord&) const = default;
};

// "/OCR BMC", "BT", "3 Tr", "/VLHelv 1 Tf", one "a b c d e f Tm (text) Tj"
// line a word, "ET", "EMC", each ended by a line feed. A word with no width
// (empty text) or no height gets no line.
base::ByteVec text_layer(const std::vector<PlacedWord>& words);

}  // namespace vl::ocr
