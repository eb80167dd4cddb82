// The device colour a document uses, read from the colour spaces its
// objects name and from the content its pages and annotations draw, and
// the fonts that content draws text with.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "cos/document.hpp"
#include "model/page.hpp"
#include "preflight/finding.hpp"

namespace vl::preflight::detail {

struct ColourScan {
  ColourUse use;
  bool inline_lzw = false;  // an inline image drawn in content is LZW-compressed
  // Font objects that drawn content shows visible text with (any
  // rendering mode but 3, invisible), with the descendants of Type 0
  // fonts; every font of the resources of a stream that cannot be read,
  // since what it draws is unknown. Kept by number: a reference reads its
  // number's object whatever generation it names.
  std::set<std::uint32_t> fonts;
  // Fonts written inside their resource dictionaries have no number: they
  // are known by value, each once; past the limit every one counts.
  std::vector<cos::Dictionary> direct_fonts;
  bool direct_fonts_overflow = false;
  static constexpr std::size_t kMaxDirectFonts = 256;

  void keep_direct_font(const cos::Dictionary& font);
  bool draws_direct_font(const cos::Dictionary& font) const;
};

// The colour spaces of one object's dictionary (/ColorSpace, a transparency
// group's /CS) and the defaults its colour-space resources define.
void scan_object_colour(const cos::Document& document, const cos::Dictionary& dict, ColourUse& use);

// What the content streams draw: every page's /Contents and appearance
// streams, and the forms, tiling patterns, soft-mask groups and Type 3
// glyph procedures they reach through their resources, whatever /Type
// those streams carry; and the fonts they draw with. Operators are read by the content parser, so bytes
// of strings, inline image data or font programs never count.
void scan_content_colour(const cos::Document& document, const std::vector<model::Page>& pages, ColourScan& scan);

// Both over the whole document.
ColourScan scan_colour_use(const cos::Document& document);

}  // namespace vl::preflight::detail
