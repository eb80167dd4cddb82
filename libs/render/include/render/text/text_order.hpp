// Which order a page's text is read in.
#pragma once

#include <cstdint>

namespace vl::render::text {

enum class TextOrder : std::uint8_t {
  // Column by column, as a reader scans the page.
  Reading,
  // As the page's content draws it, a line ending where a glyph does not
  // carry on the one before.
  Content,
  // No text at all: the page's content is run only for what drawing it
  // warns about, and the page answers with empty text.
  None,
};

}  // namespace vl::render::text
