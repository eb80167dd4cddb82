// Picture kinds and header sizes, read without decoding.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/big_endian.hpp"
#include "xfa/image.hpp"
#include "xfa/jpeg_info.hpp"

namespace vl::xfa::image {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The length is compared first, so `memcmp` never reads past the end of a short input.
bool starts_with(base::ByteSpan bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

}  // namespace

// Judges by the leading bytes alone, so a kind returned here does not mean that the rest of the
// picture can be read.
std::optional<ImageKind> sniff(base::ByteSpan bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return ImageKind::Jpeg;
  if (bytes.size() >= kPngSignature.size() &&
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) == 0) {
    return ImageKind::Png;
  }
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return ImageKind::Gif;
  return std::nullopt;
}

// Gives no size for an unknown kind, a header that is cut short or a side of zero. The limits on
// size are not applied here; `intrinsic_size` adds that check.
std::optional<Size> header_size(base::ByteSpan bytes) {
  const auto kind = sniff(bytes);
  if (!kind) return std::nullopt;
  Size size;
  switch (*kind) {
    case ImageKind::Jpeg: {
      const auto info = pdf::jpeg_info(bytes);
      if (!info) return std::nullopt;
      size = {info->width, info->height};
      break;
    }
    case ImageKind::Png:
      // An IHDR chunk has to come first: 8 bytes of signature and 4 of chunk length put its type
      // at offset 12, its width at 16 and its height at 20, so 24 bytes are needed.
      if (bytes.size() < 24 || !starts_with(bytes.subspan(12), "IHDR")) return std::nullopt;
      size = {base::load_u32_be(bytes.data() + 16), base::load_u32_be(bytes.data() + 20)};
      break;
    case ImageKind::Gif:
      if (bytes.size() < 10) return std::nullopt;
      // GIF stores its sides with the low byte first, unlike PNG. Bytes 0x40 0x01 give 0x0140, a
      // width of 320.
      size = {static_cast<std::uint32_t>(bytes[6] | (bytes[7] << 8)),
              static_cast<std::uint32_t>(bytes[8] | (bytes[9] << 8))};
      break;
  }
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

// The parameters are 64 bits wide so that the product of two 32-bit sides cannot wrap around and
// slip under the pixel limit.
bool within_limits(std::uint64_t width, std::uint64_t height) {
  return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::optional<Size> intrinsic_size(base::ByteSpan bytes) {
  const auto size = header_size(bytes);
  if (!size || !within_limits(size->width, size->height)) return std::nullopt;
  return size;
}

std::string pixel_limit_warning() { return "an image has more than 20 million pixels and is left out"; }

std::string decode_warning(std::string_view reason) {
  return "an image could not be decoded and is left out: " + std::string(reason);
}

}  // namespace vl::xfa::image

namespace vl::xfa::pdf {

// Walks the marker segments up to the first frame header, which carries the size. `adobe` is set
// only by an Adobe segment that comes before that header. The step limit bounds the walk on input
// full of stray bytes.
std::optional<JpegInfo> jpeg_info(base::ByteSpan b) {
  if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t pos = 2;
  bool adobe = false;
  for (int step = 0; step < kMaxJpegSteps && pos + 4 <= b.size(); ++step) {
    // A byte that is not 0xFF is no marker, so the walk moves one byte at a time until it finds
    // one again.
    if (b[pos] != 0xFF) {
      pos += 1;
      continue;
    }
    const std::uint8_t marker = b[pos + 1];
    // Extra 0xFF bytes may pad the space before a marker. Only one is skipped, so that the last
    // can still pair with the marker code.
    if (marker == 0xFF) {
      pos += 1;
      continue;
    }
    // These markers stand alone without a length field; reading one would take the next marker's
    // bytes for a length.
    if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01) {
      pos += 2;
      continue;
    }
    const std::size_t length = (std::size_t{b[pos + 2]} << 8) | b[pos + 3];
    if (marker == 0xEE && pos + 9 <= b.size() && std::memcmp(b.data() + pos + 4, "Adobe", 5) == 0) adobe = true;
    // Frame headers share this range with three other codes: 0xC4 (Huffman tables), 0xC8
    // (reserved) and 0xCC (arithmetic conditioning). Their contents must not be read as a size.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (pos + 10 > b.size()) return std::nullopt;
      // After the marker, the length and one byte of precision comes the height, then the width,
      // then the number of components, so the width is read from the later offset.
      JpegInfo info{static_cast<std::uint16_t>((b[pos + 7] << 8) | b[pos + 8]),
                    static_cast<std::uint16_t>((b[pos + 5] << 8) | b[pos + 6]), b[pos + 9], adobe};
      if (info.width == 0 || info.height == 0) return std::nullopt;
      return info;
    }
    // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
    // Values below 2 are raised to 2 so that the walk moves past the length field even when it is
    // malformed.
    pos += 2 + std::max<std::size_t>(length, 2);
  }
  return std::nullopt;
}

}  // namespace vl::xfa::pdf
