// An image's data run through its filters: the packed samples the general
// filters leave, or what an image codec (DCT, JPX, JBIG2, CCITT fax) made
// of them, decoded at reduced resolution when the hint allows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/bytes.hpp"
#include "colour/colour_space.hpp"
#include "cos/object.hpp"
#include "filters/filter_error.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

struct RunState;

// What the dictionary declares of the samples.
struct SampleLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t components = 1;
  int bits = 8;  // 1, 2, 4, 8 or 16
  // Drawn through an Indexed space: JPEG 2000 keeps palette indices.
  bool indexed = false;
};

// Packed rows, each starting on a byte: ceil(width × components × bits / 8)
// bytes a row.
struct ImageSamples {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t components = 1;
  int bits = 8;
  base::ByteVec data;

  // Set by JPEG 2000 data: it ignores /Decode and may bring its own colour
  // space and an opacity channel (one byte a pixel, straight).
  bool from_jpx = false;
  std::shared_ptr<const ColourSpace> own_space;
  std::optional<base::ByteVec> alpha;

  std::size_t row_bytes() const {
    return (static_cast<std::size_t>(width) * components * static_cast<std::size_t>(bits) + 7) / 8;
  }
};

// What a stream's general filters (those before its image codec) gave.
using FilteredData = base::Result<base::ByteVec, filters::FilterError>;

// Decodes stream (its /Filter and /DecodeParms under their full names) into
// samples. Data that ends early is padded with zero bytes (with a warning);
// none (with a warning) when nothing can be decoded. what names the image
// in warnings. filtered, when given, is what filter_ahead gave for the same
// stream and layout: the filters are not run again.
std::optional<ImageSamples> read_image_samples(RunState& state, const cos::Stream& stream, const SampleLayout& layout,
                                               const ImageHint& hint, std::string_view what,
                                               std::optional<FilteredData> filtered = std::nullopt);

// The stream's general filters run ahead of read_image_samples, touching
// nothing but the stream, so that it may run on another thread beside
// other work; none where read_image_samples would not run them (no such
// filters, a codec before one, over the pixel budget).
std::optional<FilteredData> filter_ahead(const cos::Stream& stream, const SampleLayout& layout);

}  // namespace vl::interp::detail
