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

// Reads an inline image from offset, just past the "BI" keyword: the image
// and the offset just past its "EI" (the end of data when the dictionary is
// broken or no EI follows). Never fails.
std::pair<InlineImage, std::size_t> parse_inline_image(base::ByteSpan data, std::size_t offset);

}  // namespace vl::content
