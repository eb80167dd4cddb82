// The invisible text layer of a recognised page: every word drawn again in
// text rendering mode 3 (neither filled nor stroked), its advance stretched
// over the word's box, so the page can be searched, selected and copied
// while it looks unchanged. Letters of WinAnsiEncoding are set in the font
// /VLHelv, which the page editing library gives the page when it adds the
// fragment; the others (Polish, Czech, Greek...) in the subsets of
// installed faces that a fonts::TextFonts embedded for the page's words,
// named /VLOcr1, /VLOcr2..., whose ToUnicode maps read them back as the
// letters recognised.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/object_id.hpp"
#include "fonts/text_fonts.hpp"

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

// The page's words as one text, for fonts::TextFonts to embed what they
// need.
std::string words_text(const std::vector<PlacedWord>& words);

// "/OCR BMC", "BT", "3 Tr", "/VLHelv 1 Tf", one "a b c d e f Tm (text) Tj"
// line a word, "ET", "EMC", each ended by a line feed. A word with no width
// (empty text) or no height gets no line. A word with letters in an
// embedded font switches fonts between its runs ("/VLOcr1 1 Tf <0003> Tj").
base::ByteVec text_layer(const std::vector<PlacedWord>& words, const fonts::TextFonts& fonts = {});

// The resource names the layer gives fonts.embedded(), with each font.
std::vector<std::pair<std::string, cos::ObjectId>> layer_fonts(const fonts::TextFonts& fonts);

}  // namespace vl::ocr
