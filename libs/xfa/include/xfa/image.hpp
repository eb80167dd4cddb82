// Pictures of XFA forms: kinds by signature, pixel sizes from headers, the
// size limit, and PNG and GIF decoded to 8-bit samples for the output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/bytes.hpp"

namespace vl::xfa::image {

enum class ImageKind : std::uint8_t { Jpeg, Png, Gif };

struct DecodedImage {
  base::ByteVec samples;               // rows from the top, no padding
  std::optional<base::ByteVec> alpha;  // only when a pixel is not opaque
  std::string colour_space;            // DeviceGray or DeviceRGB
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

// Pixels one picture may have, and a side.
inline constexpr std::uint64_t kMaxPixels = 20'000'000;
inline constexpr std::uint32_t kMaxSide = 65535;

std::optional<ImageKind> sniff(base::ByteSpan bytes);
std::optional<Size> header_size(base::ByteSpan bytes);
bool within_limits(std::uint64_t width, std::uint64_t height);
// The header size when it is within the limits.
std::optional<Size> intrinsic_size(base::ByteSpan bytes);

// "an image has more than 20 million pixels and is left out"
std::string pixel_limit_warning();
// "an image could not be decoded and is left out: " + reason
std::string decode_warning(std::string_view reason);

// The picture, or the warning that leaves it out.
std::variant<DecodedImage, std::string> decode(base::ByteSpan bytes);

}  // namespace vl::xfa::image
