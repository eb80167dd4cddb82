/*
 * Assembles a small sRGB ICC profile in memory as big-endian bytes. Helpers build the tags one at
 * a time, and build_srgb_icc puts them behind a 128-byte header and a tag table. The table holds
 * absolute offsets and the header holds the total size, so table and data are filled in separate
 * buffers before the header is written. Numbers in XYZ form pass through s15_fixed16, which
 * saturates instead of overflowing.
 */
#include "preflight/icc.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "base/big_endian.hpp"

namespace vl::preflight::icc {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kCurveEntries = 1024;
constexpr std::array<double, 3> kD50 = {0.9642, 1.0, 0.8249};

void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void put_zeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0); }

// The cast to unsigned keeps the two's complement bits, so a negative value is written unchanged.
void put_s15(Bytes& out, double x) { base::append_u32_be(out, static_cast<std::uint32_t>(s15_fixed16(x))); }

// The sRGB transfer function from encoded to linear light, as 16 bits.
std::uint16_t curve_entry(std::size_t i) {
  // Dividing by the count less one makes the last sample, index 1023, exactly 1.0.
  const double c = static_cast<double>(i) / static_cast<double>(kCurveEntries - 1);
  // Index 41 is the last on the straight segment: 41 / 1023 is about 0.0401, which gives 0.0031
  // linear and 203 after scaling.
  const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  const double scaled = std::round(linear * 65535.0);
  return static_cast<std::uint16_t>(std::clamp(scaled, 0.0, 65535.0));
}

Bytes text_tag(std::string_view text) {
  Bytes out;
  put_text(out, "text");
  put_zeros(out, 4);
  put_text(out, text);
  out.push_back(0);
  return out;
}

// Signature, four zero bytes, sample count, then 1024 two-byte samples: 2060 bytes in all.
Bytes curve_tag() {
  Bytes out;
  put_text(out, "curv");
  put_zeros(out, 4);
  base::append_u32_be(out, kCurveEntries);
  for (std::size_t i = 0; i < kCurveEntries; ++i) base::append_u16_be(out, curve_entry(i));
  return out;
}

struct Tag {
  std::string_view signature;
  Bytes data;
};

}  // namespace

std::int32_t s15_fixed16(double x) {
  // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(x)) return 0;
  // One unit is 1/65536: 0.9642 becomes 63189.8 and rounds to 63190.
  const double scaled = std::round(x * 65536.0);  // std::round rounds halves away from zero
  // Casting a double outside the int32 range is undefined, so values such as 40000.0 and the
  // infinities stop at the limits.
  if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(scaled);
}

std::vector<std::uint8_t> xyz_tag(double x, double y, double z) {
  Bytes out;
  put_text(out, "XYZ ");
  put_zeros(out, 4);
  put_s15(out, x);
  put_s15(out, y);
  put_s15(out, z);
  return out;
}

std::vector<std::uint8_t> desc_tag(std::string_view text) {
  Bytes out;
  put_text(out, "desc");
  put_zeros(out, 4);
  // The count includes the terminating zero byte, so a 15-character text is stored with count 16.
  base::append_u32_be(out, static_cast<std::uint32_t>(text.size() + 1));
  put_text(out, text);
  out.push_back(0);
  put_zeros(out, 8);   // Unicode language code and count
  put_zeros(out, 70);  // ScriptCode code, count and its 67-byte field
  return out;
}

std::vector<std::uint8_t> build_srgb_icc() {
  // The table lists tags in this order. Signatures must be four characters long, since table
  // entries are 12 bytes, and rTRC must stay in the list because the shared curve entries below
  // depend on it.
  const std::array<Tag, 7> tags = {{
      {"desc", desc_tag("sRGB (Vellarin)")},
      {"cprt", text_tag("No copyright, use freely")},
      {"wtpt", xyz_tag(kD50[0], kD50[1], kD50[2])},
      {"rXYZ", xyz_tag(0.4361, 0.2225, 0.0139)},
      {"gXYZ", xyz_tag(0.3851, 0.7169, 0.0971)},
      {"bXYZ", xyz_tag(0.1431, 0.0606, 0.7141)},
      {"rTRC", curve_tag()},
  }};
  // The green and blue curves share the red one's data.
  constexpr std::size_t kEntries = 7 + 2;
  Bytes table;
  base::append_u32_be(table, kEntries);
  Bytes data;
  // Data starts after the header, the entry count and nine 12-byte entries: 128 + 4 + 108 = 240.
  std::size_t offset = kHeaderSize + 4 + 12 * kEntries;
  std::optional<std::pair<std::size_t, std::size_t>> curve;
  for (const Tag& tag : tags) {
    put_text(table, tag.signature);
    base::append_u32_be(table, static_cast<std::uint32_t>(offset));
    base::append_u32_be(table, static_cast<std::uint32_t>(tag.data.size()));
    if (tag.signature == "rTRC") curve = {offset, tag.data.size()};
    data.insert(data.end(), tag.data.begin(), tag.data.end());
    // Rounds up to a multiple of four so that the next tag starts aligned. The desc tag of 106
    // bytes takes 108, while the table keeps the unpadded 106.
    const std::size_t padded = (tag.data.size() + 3) / 4 * 4;
    put_zeros(data, padded - tag.data.size());
    offset += padded;
  }
  for (std::string_view signature : {"gTRC", "bTRC"}) {
    put_text(table, signature);
    // The loop above has set curve when it met rTRC; these entries repeat its offset and size and
    // add no data.
    base::append_u32_be(table, static_cast<std::uint32_t>(curve->first));
    base::append_u32_be(table, static_cast<std::uint32_t>(curve->second));
  }

  Bytes out;
  out.reserve(kHeaderSize + table.size() + data.size());
  base::append_u32_be(out, static_cast<std::uint32_t>(kHeaderSize + table.size() + data.size()));
  base::append_u32_be(out, 0);           // preferred CMM
  base::append_u32_be(out, 0x02100000);  // version 2.1.0
  put_text(out, "mntr");
  put_text(out, "RGB ");
  put_text(out, "XYZ ");
  put_zeros(out, 12);  // date and time
  put_text(out, "acsp");
  put_zeros(out, 4 + 4 + 4 + 4 + 8 + 4);  // platform, flags, manufacturer, model, attributes, perceptual intent
  for (double v : kD50) put_s15(out, v);
  // 80 bytes are written by now, so this adds 48. The fields above must not exceed 128 bytes, or
  // the unsigned subtraction would wrap.
  put_zeros(out, kHeaderSize - out.size());  // creator, profile id, reserved
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace vl::preflight::icc
