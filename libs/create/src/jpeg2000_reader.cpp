/*
 * Reads the size and resolution of a JPEG 2000 image and passes its data on undecoded.
 * read_jpeg2000 handles two forms: a file made of nested boxes, which jp2_boxes splits up one
 * level at a time, and a bare codestream, whose size is read at fixed offsets. Resolution is only
 * looked for in the boxed form.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "base/big_endian.hpp"
#include "cos/names.hpp"
#include "create/jpeg.hpp"

namespace vl::create {

namespace {

constexpr std::uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::uint32_t kMaxSide = 100000;

// The result points into the vector, so the caller must keep the vector alive while using it.
const Jp2Box* first_box(const std::vector<Jp2Box>& boxes, std::string_view type) {
  for (const Jp2Box& box : boxes)
    if (box.is(type)) return &box;
  return nullptr;
}

// The capture or display resolution in the header box, when both axes are
// above 1 dot per inch.
std::optional<std::pair<double, double>> resolution(base::ByteSpan header) {
  const auto boxes = jp2_boxes(header);
  const Jp2Box* res = first_box(boxes, "res ");
  if (!res) return std::nullopt;
  // The first of the two box types in file order decides; if it is too short or too low, the other
  // isn't tried.
  for (const Jp2Box& box : jp2_boxes(res->content)) {
    if (!box.is("resc") && !box.is("resd")) continue;
    // Four 16-bit numbers and two signed exponent bytes make 10, with the vertical values before
    // the horizontal ones.
    if (box.content.size() < 10) return std::nullopt;
    const auto& c = box.content;
    double vertical =
        jp2_resolution(*base::read_u16_be(c, 0), *base::read_u16_be(c, 2), static_cast<std::int8_t>(c[8]));
    double horizontal =
        jp2_resolution(*base::read_u16_be(c, 4), *base::read_u16_be(c, 6), static_cast<std::int8_t>(c[9]));
    if (horizontal > 1 && vertical > 1) return std::pair{horizontal, vertical};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool Jp2Box::is(std::string_view name) const {
  return name.size() == 4 && std::memcmp(type.data(), name.data(), 4) == 0;
}

// Lists the boxes of one level; their contents are views into the given bytes. A damaged box ends
// the walk, and those before it are still returned.
std::vector<Jp2Box> jp2_boxes(base::ByteSpan bytes) {
  std::vector<Jp2Box> boxes;
  std::size_t pos = 0;
  while (bytes.size() - pos >= 8) {
    std::uint64_t length = *base::read_u32_be(bytes, pos);
    std::size_t header = 8;
    // Length 0 means the box runs to the end of the data. Length 1 means a 64-bit length follows
    // the type, which makes the header 16 bytes.
    if (length == 0) {
      length = bytes.size() - pos;
    } else if (length == 1) {
      auto wide = base::read_u64_be(bytes, pos + 8);
      if (!wide) break;
      length = *wide;
      header = 16;
    }
    std::uint64_t room = bytes.size() - pos;
    std::size_t end = bytes.size();
    // A length past the end is cut to the end: 100 with 40 bytes left yields a box of 40.
    // Comparing with the room left first keeps pos + length from overflowing.
    if (length < room) end = pos + length;
    // A length must cover its own header; a smaller one, such as 4, can't be a box.
    if (length < header || end <= pos) break;
    Jp2Box box;
    std::memcpy(box.type.data(), bytes.data() + pos + 4, 4);
    if (pos + header <= end) box.content = bytes.subspan(pos + header, end - pos - header);
    boxes.push_back(box);
    pos = end;
  }
  return boxes;
}

double jp2_resolution(std::uint16_t numerator, std::uint16_t denominator, std::int8_t exponent) {
  if (denominator == 0) return 0;
  // Converts dots per metre to dots per inch: 30000 / 254 with exponent 2 is about 11811 per
  // metre, or 300 DPI. A zero denominator gives 0, which resolution() treats as unusable.
  return double(numerator) / denominator * std::pow(10.0, exponent) * 0.0254;
}

base::Result<SourceImage, Error> read_jpeg2000(std::string_view name, base::ByteSpan bytes) {
  auto fail = [&](std::string message) { return base::err(Error::of_file(name, std::move(message))); };
  SourceImage image;
  if (bytes.size() >= sizeof kJp2Signature && std::memcmp(bytes.data(), kJp2Signature, sizeof kJp2Signature) == 0) {
    const auto boxes = jp2_boxes(bytes);
    const Jp2Box* jp2h = first_box(boxes, "jp2h");
    if (!jp2h) return fail("a JPEG 2000 file without a header");
    const auto inner = jp2_boxes(jp2h->content);
    const Jp2Box* ihdr = first_box(inner, "ihdr");
    if (!ihdr) return fail("a JPEG 2000 file without image size");
    if (auto dpi = resolution(jp2h->content)) {
      image.dpi_x = dpi->first;
      image.dpi_y = dpi->second;
    }
    // The header box stores the height first, at 0, and the width at 4.
    auto width = base::read_u32_be(ihdr->content, 4);
    auto height = base::read_u32_be(ihdr->content, 0);
    if (!width || !height) return fail("bad image header");
    image.width = *width;
    image.height = *height;
  } else {
    // The size fields start at 8, after two markers, the segment length and the capabilities, two
    // bytes each.
    auto xsiz = base::read_u32_be(bytes, 8);
    auto ysiz = base::read_u32_be(bytes, 12);
    auto xosiz = base::read_u32_be(bytes, 16);
    auto yosiz = base::read_u32_be(bytes, 20);
    // An offset at or beyond the size would make the unsigned subtraction below wrap. A size of
    // 1000 with offset 200 gives 800 pixels.
    if (!xsiz || !ysiz || !xosiz || !yosiz || *xosiz >= *xsiz || *yosiz >= *ysiz)
      return fail("a damaged JPEG 2000 codestream");
    image.width = *xsiz - *xosiz;
    image.height = *ysiz - *yosiz;
  }
  if (image.width < 1 || image.width > kMaxSide || image.height < 1 || image.height > kMaxSide)
    return fail("unusual JPEG 2000 image size");
  // The decoder takes the colour space and depth from the data.
  image.dict.set(cos::names::kFilter, cos::Object::name(cos::names::kJPXDecode));
  image.data.assign(bytes.begin(), bytes.end());
  image.passthrough = true;
  return image;
}

}  // namespace vl::create
