// Image redaction: a copy of an image XObject with every pixel whose centre
// lies under an area overwritten, so what was there is gone from the data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "base/bytes.hpp"
#include "content/matrix.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "cos/stream.hpp"

namespace vl::redact::image {

struct CannotEdit {};
struct Unchanged {};
// The edited copy, Flate-compressed, with alternates, OPI and metadata
// dropped (they would show or hold the original). JPEG and JPEG 2000
// images are decoded, so their copy holds 8-bit samples; the opacity a
// JPEG 2000 image carries in its data becomes the copy's soft mask. A soft mask gets the same
// treatment, covered pixels transparent: the caller stores soft_mask and
// names it as the copy's /SMask. An image with a stencil /Mask cannot be
// edited.
struct Replaced {
  cos::Stream stream;
  std::optional<cos::Stream> soft_mask;
};
using ImageOutcome = std::variant<CannotEdit, Unchanged, Replaced>;

// Reads the document and the image, changes neither; every problem with
// the image (data that cannot be decoded among them) is CannotEdit.
ImageOutcome redact_image(const cos::Document& document, const cos::Stream& image, const content::Matrix& placement,
                          std::span<const cos::Rect> areas);

// Components of the image's colour space; none for what cannot be edited.
std::optional<std::uint64_t> color_components(const cos::Document& document, const cos::Dictionary& image);

// FlateDecode, LZWDecode, ASCII85Decode, ASCIIHexDecode and RunLengthDecode
// with their abbreviations.
bool is_editable_filter(base::ByteSpan name);

}  // namespace vl::redact::image
