/*
 * Reads what a page needs from a JPEG's header and keeps the file's bytes as they are for the
 * DCTDecode filter. read_jpeg walks the segments up to the first scan, and small helpers collect
 * resolution, ICC chunks and frame data in a JpegHeader. Only after the walk are the ICC chunks
 * joined, since the profile can be spread over several segments, and the image dictionary built.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "base/big_endian.hpp"
#include "cos/names.hpp"
#include "create/jpeg.hpp"
#include "names.hpp"

namespace vl::create {

namespace {

namespace n = cos::names;

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kTem = 0x01;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::uint8_t kApp14 = 0xEE;

bool starts_with(base::ByteSpan bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// These markers have no length field; reading one would take the following bytes for a length and
// lose the segment order.
bool stands_alone(std::uint8_t marker) {
  return marker == kSoi || marker == kTem || (marker >= 0xD0 && marker <= 0xD7);
}

bool is_frame(std::uint8_t marker) {
  // C4, C8 and CC lie in the frame range but don't start a frame; C4 and CC define Huffman tables
  // and arithmetic coding conditions.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Baseline, extended and progressive frames, Huffman or arithmetic coded:
// what a PDF reader's DCT decoder takes. Lossless (C3, CB) and hierarchical
// (C5-C7, CD-CF) frames are not DCTDecode data.
bool is_supported_frame(std::uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Collected during the segment walk. The 72 DPI defaults stay when no usable JFIF density is
// found, and size stays empty until a frame header is read.
struct JpegHeader {
  std::optional<std::pair<std::uint16_t, std::uint16_t>> size;  // width, height
  std::uint8_t components = 0;
  double dpi_x = 72;
  double dpi_y = 72;
  std::vector<IccChunk> icc;
  bool adobe = false;
};

void read_jfif(base::ByteSpan payload, JpegHeader& header) {
  // The length of 5 includes the zero byte after JFIF. Twelve bytes cover the last read, at
  // offsets 10 and 11.
  if (payload.size() < 12 || !starts_with(payload, std::string_view("JFIF\0", 5))) return;
  std::uint8_t units = payload[7];
  std::uint16_t x = *base::read_u16_be(payload, 8);
  std::uint16_t y = *base::read_u16_be(payload, 10);
  if (x == 0 || y == 0) return;
  // Unit 1 is dots per inch and unit 2 dots per centimetre, so 118 becomes 299.72. With other
  // units the numbers are only a pixel aspect ratio and the defaults remain.
  if (units == 1) {
    header.dpi_x = x;
    header.dpi_y = y;
  } else if (units == 2) {
    header.dpi_x = x * 2.54;
    header.dpi_y = y * 2.54;
  }
}

void read_icc_chunk(base::ByteSpan payload, JpegHeader& header) {
  constexpr std::string_view kTag("ICC_PROFILE\0", 12);
  if (payload.size() < kTag.size() + 2 || !starts_with(payload, kTag)) return;
  // After the 12-byte tag come the chunk's number, the total count and, from offset 14, the data.
  IccChunk chunk{payload[12], payload[13], base::ByteVec(payload.begin() + 14, payload.end())};
  header.icc.push_back(std::move(chunk));
}

}  // namespace

// Joins the chunks into one profile, or returns nothing if the set is incomplete or inconsistent;
// the image is then used without a profile. Taken by value because the chunks are sorted here.
std::optional<base::ByteVec> assemble_icc_chunks(std::vector<IccChunk> chunks) {
  if (chunks.empty()) return std::nullopt;
  std::size_t expected = chunks.front().count;
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const IccChunk& a, const IccChunk& b) { return a.sequence < b.sequence; });
  if (chunks.size() != expected) return std::nullopt;
  base::ByteVec profile;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    // Numbers must run from 1 without gaps or repeats. Chunks 1, 1, 3 with a count of 3 pass the
    // size test but fail here at the second, which should be 2.
    if (chunks[i].sequence != i + 1 || chunks[i].count != expected) return std::nullopt;
    profile.insert(profile.end(), chunks[i].data.begin(), chunks[i].data.end());
  }
  return profile;
}

base::Result<SourceImage, Error> read_jpeg(std::string_view name, base::ByteSpan bytes) {
  auto fail = [&](std::string message) { return base::err(Error::of_file(name, std::move(message))); };
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != kSoi) return fail("not a JPEG file");

  JpegHeader header;
  std::size_t pos = 2;
  while (pos < bytes.size()) {
    if (bytes[pos] != 0xFF) {
      ++pos;  // stray bytes between segments
      continue;
    }
    while (pos < bytes.size() && bytes[pos] == 0xFF) ++pos;
    if (pos >= bytes.size()) return fail("truncated JPEG marker");
    std::uint8_t marker = bytes[pos++];
    // Compressed image data follows the scan header, so segments can't be walked any further.
    if (marker == kSos || marker == kEoi) break;
    if (stands_alone(marker)) continue;

    auto length = base::read_u16_be(bytes, pos);
    if (!length) return fail("truncated JPEG segment length");
    // The length counts its own two bytes, so less than 2 is impossible; a length of 16 leaves a
    // payload of 14.
    if (*length < 2) return fail("invalid JPEG segment length");
    std::size_t end = pos + *length;
    if (end < pos) return fail("JPEG segment length overflow");
    // Must come before subspan, which needs the whole segment to lie within the file.
    if (end > bytes.size()) return fail("truncated JPEG segment");
    base::ByteSpan payload = bytes.subspan(pos + 2, end - pos - 2);

    if (marker == kApp0) {
      read_jfif(payload, header);
    } else if (marker == kApp2) {
      read_icc_chunk(payload, header);
    } else if (marker == kApp14) {
      if (starts_with(payload, "Adobe")) header.adobe = true;
    } else if (is_frame(marker) && !header.size) {
      // Six bytes hold the precision, height, width and component count. Only the first frame
      // header is used.
      if (payload.size() < 6) return fail("bad frame header");
      // Other kinds and precisions would be labelled 8-bit DCT data that no
      // reader can draw.
      if (!is_supported_frame(marker) || payload[0] != 8) return fail("this JPEG kind isn't supported");
      // The file stores the height, at 1, before the width, at 3; the pair holds the width first.
      header.size = std::pair{*base::read_u16_be(payload, 3), *base::read_u16_be(payload, 1)};
      header.components = payload[5];
    }
    pos = end;
  }

  if (!header.size || header.size->first == 0 || header.size->second == 0) return fail("no image size");
  std::string_view colour_space;
  switch (header.components) {
    case 1: colour_space = n::kDeviceGray; break;
    case 3: colour_space = n::kDeviceRGB; break;
    case 4: colour_space = n::kDeviceCMYK; break;
    default: return fail(std::to_string(header.components) + " colour components are not supported");
  }

  SourceImage image;
  image.dict.set(n::kColorSpace, cos::Object::name(colour_space));
  image.dict.set(n::kBitsPerComponent, cos::Object::integer(8));
  image.dict.set(n::kFilter, cos::Object::name(detail::names::kDCTDecode));
  if (header.components == 4 && header.adobe) {
    // Adobe writes CMYK inverted.
    cos::Object::Array decode;
    // Builds the array 1 0 1 0 1 0 1 0, one reversed range per ink, so that a stored 255 is read
    // as no ink.
    for (int i = 0; i < 4; ++i) {
      decode.emplace_back(cos::Object::integer(1));
      decode.emplace_back(cos::Object::integer(0));
    }
    image.dict.set(n::kDecode, cos::Object(std::move(decode)));
  }
  image.data.assign(bytes.begin(), bytes.end());
  // Whether the profile suits the component count is checked later, in write_image_xobject.
  image.icc_profile = assemble_icc_chunks(std::move(header.icc));
  image.width = header.size->first;
  image.height = header.size->second;
  image.dpi_x = header.dpi_x;
  image.dpi_y = header.dpi_y;
  // Keeps write_image_xobject from compressing the data again, which would not match the DCTDecode
  // filter set above.
  image.passthrough = true;
  return image;
}

}  // namespace vl::create
