// One image: whether it may be changed, its samples, and its smaller
// replacement with a resized soft mask.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/stream.hpp"
#include "optimize/options.hpp"

namespace vl::optimize::images::detail {

enum class FilterKind : std::uint8_t { Lossless, Dct, Unsupported };

struct SoftMaskReplacement {
  cos::ObjectId id;
  cos::Stream stream;
};

struct ImageReplacement {
  cos::Stream image;
  std::optional<SoftMaskReplacement> soft_mask;
};

// 1 or 3 for the colour spaces the step handles; none for the rest.
std::optional<unsigned> image_components(const cos::Document& document, const cos::Object* color_space);
FilterKind filter_kind(const cos::Dictionary& dict);
// Whether the image's data is a JPEG file whose frame has one component: a
// grey picture, whatever colour space the dictionary names.
bool jpeg_holds_grey(const cos::Stream& image);
bool has_default_decode(const cos::Document& document, const cos::Object& decode, unsigned components);

// None whenever the image is to stay as it is.
std::optional<ImageReplacement> recompress_image(const cos::Document& document, const cos::Stream& image,
                                                 double resolution, const ImageSettings& settings, unsigned components);

}  // namespace vl::optimize::images::detail
