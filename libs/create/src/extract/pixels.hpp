// The pixel side of image export: colour spaces, sample unpacking, JPEG
// samples, Decode inversion, RGB conversion, PNG writing, and transparency
// (soft, stencil and colour-key masks, matte removal).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "create/extract.hpp"

namespace vl::create::extract {

// An exported PNG holds at most this many pixels (RGB and alpha buffers
// of 400 MB together).
inline constexpr std::uint64_t kMaxExportPixels = 100'000'000;
// Form XObjects are searched this deep below a page's resources.
inline constexpr int kMaxFormDepth = 12;

struct ImageColour {
  enum class Kind { Gray, Rgb, Cmyk, Indexed };
  Kind kind = Kind::Gray;
  Kind base = Kind::Gray;  // Indexed: the base, never Indexed itself
  base::ByteVec lookup;    // Indexed: the table's bytes

  static std::uint32_t components_of(Kind kind) { return kind == Kind::Rgb ? 3 : kind == Kind::Cmyk ? 4 : 1; }
  std::uint32_t components() const { return components_of(kind); }
};

// Filter names, references not followed.
std::vector<std::string> filter_names(const cos::Stream& stream);
std::optional<std::pair<std::uint32_t, std::uint32_t>> usable_size(std::int64_t width, std::int64_t height);
ImageFile jpeg_file(const cos::Stream& stream);

base::Result<ImageColour, std::string> parse_colour_space(const cos::Document& doc, const cos::Object* value);
std::string unsupported_colour(base::ByteSpan name);
// Row bytes of an image: ceil(width × components × bpc / 8).
std::uint64_t row_bytes(std::uint32_t width, std::uint32_t components, std::uint32_t bpc);
// The stream decoded strictly, never more than its samples need (plus the
// slack of trailing bytes some writers leave).
base::Result<base::ByteVec, std::string> decode_samples_data(const cos::Stream& stream, std::uint64_t row_bytes,
                                                             std::uint32_t height);
std::optional<base::ByteVec> unpack_samples(base::ByteSpan data, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t components, std::uint32_t bpc);
// 8-bit samples and their colour (Gray or Rgb) of a DCT image.
std::optional<std::pair<base::ByteVec, ImageColour>> decode_jpeg_samples(base::ByteSpan data, const ImageColour& colour,
                                                                         std::uint32_t width, std::uint32_t height);
bool decode_inverted(const cos::Document& doc, const cos::Object* decode);
std::uint8_t sample_to_byte(const std::uint8_t* samples, std::uint32_t count, std::uint32_t index, std::uint32_t max,
                            bool flip);
std::array<std::uint8_t, 3> cmyk_to_rgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);
// Every pixel as R, G, B.
base::ByteVec to_rgb(const base::ByteVec& samples, const ImageColour& colour, std::uint32_t bpc, bool flip,
                     std::size_t pixels);
base::Result<base::ByteVec, std::string> encode_png(std::uint32_t width, std::uint32_t height, const base::ByteVec& rgb,
                                                    const std::optional<base::ByteVec>& alpha);

std::optional<base::ByteVec> soft_mask_alpha(const cos::Document& doc, const cos::Stream& image, std::uint32_t width,
                                             std::uint32_t height);
std::optional<base::ByteVec> stencil_mask_alpha(const cos::Document& doc, const cos::Stream& image, std::uint32_t width,
                                                std::uint32_t height);
std::optional<base::ByteVec> decode_mask(const cos::Document& doc, const cos::Stream& mask, std::uint32_t width,
                                         std::uint32_t height);
std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> colour_key_ranges(const cos::Document& doc,
                                                                                      const cos::Stream& image);
std::optional<base::ByteVec> colour_key_alpha(const base::ByteVec& samples, std::uint32_t components, std::uint32_t bpc,
                                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges);
std::optional<std::array<std::uint8_t, 3>> matte_colour(const cos::Document& doc, const cos::Stream& image,
                                                        const ImageColour& colour);
void remove_matte(base::ByteVec& rgb, const base::ByteVec& alpha, const std::array<std::uint8_t, 3>& matte);

// Image XObject ids the resources reach, Forms first-come, in order.
void collect_images(const cos::Document& doc, const cos::Dictionary& resources, int depth,
                    std::vector<cos::ObjectId>& visited_forms, std::vector<cos::ObjectId>& out);

}  // namespace vl::create::extract
