// PNG and GIF pictures decoded to 8-bit samples by the image readers of
// new documents, which expand palettes and small samples, reduce 16-bit
// samples and keep an alpha channel only when a pixel is not opaque.
#include "cos/names.hpp"
#include "create/images.hpp"
#include "xfa/image.hpp"

namespace vl::xfa::image {

std::variant<DecodedImage, std::string> decode(base::ByteSpan bytes) {
  const auto size = header_size(bytes);
  if (!size) return decode_warning("unreadable header");
  if (!within_limits(size->width, size->height)) return pixel_limit_warning();
  const auto kind = sniff(bytes);
  if (kind != ImageKind::Png && kind != ImageKind::Gif) return decode_warning("not a PNG or GIF");
  auto read = create::read_images("", bytes);
  if (!read.ok()) return decode_warning(read.error().message);
  if (read->empty()) return decode_warning("no image");
  create::SourceImage& source = read->front();
  if (!within_limits(source.width, source.height)) return pixel_limit_warning();
  DecodedImage out;
  const base::ByteVec* space = source.dict.get_name(cos::names::kColorSpace);
  out.colour_space = space != nullptr ? std::string(space->begin(), space->end()) : std::string();
  if (out.colour_space != "DeviceGray" && out.colour_space != "DeviceRGB") {
    return decode_warning("unexpected palette output");
  }
  const std::size_t channels = out.colour_space == "DeviceGray" ? 1 : 3;
  if (source.data.size() < std::size_t{source.width} * source.height * channels) {
    return decode_warning("short image data");
  }
  out.samples = std::move(source.data);
  if (source.soft_mask) out.alpha = std::move(source.soft_mask->data);
  out.width = source.width;
  out.height = source.height;
  return out;
}

}  // namespace vl::xfa::image
