// A typed signature as a picture: the text set in the handwriting script
// font, filled black on transparent, for the signature dialog's preview
// and the saved signature's card.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vl::desktop::fill_sign {

// Straight RGBA, 8 bits a channel, rows from the top.
struct RgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// width × height pixels, fully transparent when the text has no outline
// (nothing to draw, or more than the font takes). The text fills at most
// 90 % of the height and 95 % of the width, centred both ways; the
// outline is filled by the even-odd rule, sampled at each row's middle,
// without anti-aliasing.
RgbaPicture render_typed_signature(std::string_view text, std::uint32_t width, std::uint32_t height);

}  // namespace vl::desktop::fill_sign
