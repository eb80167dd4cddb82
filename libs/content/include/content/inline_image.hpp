// content::InlineImage: an image embedded in a content stream between BI
// and EI, kept as written.
#pragma once

#include <cstddef>
#include <utility>

#include "base/bytes.hpp"
#include "cos/object.hpp"

namespace vl::content {

// A plain value. Abbreviated keys and values (/W, /BPC, /CS /G ...) are
// neither expanded nor validated; the data is never decoded.
struct InlineImage {
  cos::Dictionary dictionary;  // the entries between BI and ID, in order
  base::ByteVec data;          // the raw bytes between ID and EI

  bool operator==(const InlineImage&) const = default;
};

struct InlineImageRead {
  InlineImage image;
  std::size_t end = 0;  // just past its EI, or the end of the data
  // No EI ended it: a broken dictionary or the data ran to the end, and
  // with it whatever operations stood after the image.
  bool unterminated = false;
};

// Reads an inline image from offset, just past the "BI" keyword. Never
// fails.
InlineImageRead parse_inline_image(base::ByteSpan data, std::size_t offset);

}  // namespace vl::content
