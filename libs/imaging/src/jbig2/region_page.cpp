/*
 * Decides whether a stream can be decoded here, then draws its page. The decoder takes the
 * segments in stream order: page information creates the bitmap, intermediate regions are kept by
 * segment number for later refinements, and the other regions are combined with the page at once.
 * At the end the page is packed into bits. A stream must have passed wants_region_page first,
 * since the decoder reads the page information without checking its length and takes generic
 * regions to be arithmetic-coded.
 */
#include "jbig2/region_page.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "base/big_endian.hpp"
#include "detail/warning_list.hpp"
#include "jbig2/region_decoders.hpp"

namespace vl::imaging::detail {

namespace {

constexpr const char* kCodec = "JBIG2";

// Compared with the low six bits of a segment's type byte. A type not listed here makes
// wants_region_page turn the stream down.
enum Type : std::uint8_t {
  kIntermediateGeneric = 36,
  kImmediateGeneric = 38,
  kImmediateLosslessGeneric = 39,
  kIntermediateRefinement = 40,
  kImmediateRefinement = 42,
  kImmediateLosslessRefinement = 43,
  kPageInformation = 48,
  kEndOfPage = 49,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kProfiles = 52,
  kTables = 53,
  kExtension = 62,
};

bool is_generic(std::uint8_t t) {
  return t == kIntermediateGeneric || t == kImmediateGeneric || t == kImmediateLosslessGeneric;
}
bool is_refinement(std::uint8_t t) {
  return t == kIntermediateRefinement || t == kImmediateRefinement || t == kImmediateLosslessRefinement;
}
// Types that neither bar a stream nor change the page. End of page is left out because it ends the
// decode.
bool is_ignored(std::uint8_t t) {
  return t == kEndOfStripe || t == kEndOfFile || t == kProfiles || t == kTables || t == kExtension;
}

// Four 4-byte fields and a flags byte, so the region's own flags are at d[17].
constexpr std::size_t kRegionInfo = 17;  // width, height, x, y, flags

struct RegionInfo {
  std::uint32_t width, height;
  std::int64_t x, y;
  int op;  // OR, AND, XOR, XNOR, REPLACE
};

// Reads 17 bytes unchecked; the caller has compared the segment's length with kRegionInfo.
RegionInfo region_info(const std::uint8_t* p) {
  return {base::load_u32_be(p), base::load_u32_be(p + 4), base::load_u32_be(p + 8), base::load_u32_be(p + 12),
          p[16] & 7};
}

// The offsets are signed: a byte of 0xFF is -1, one pixel left or up.
AtPixel at_pixel(const std::uint8_t* p) { return {static_cast<std::int8_t>(p[0]), static_cast<std::int8_t>(p[1])}; }

// The region placed on the page at its position with its operator.
void compose(Bitmap& page, const Bitmap& region, const RegionInfo& info) {
  for (std::uint32_t ry = 0; ry < region.height; ++ry) {
    // The sum is made in 64 bits, so a position near the top of the 32-bit range cannot wrap back
    // onto the page.
    const std::int64_t y = info.y + ry;
    if (y < 0 || y >= page.height) continue;
    for (std::uint32_t rx = 0; rx < region.width; ++rx) {
      const std::int64_t x = info.x + rx;
      if (x < 0 || x >= page.width) continue;
      std::uint8_t& d = page.pixels[static_cast<std::size_t>(y) * page.width + static_cast<std::size_t>(x)];
      const std::uint8_t s = region.pixels[std::size_t{ry} * region.width + rx];
      switch (info.op) {
        case 0: d |= s; break;
        case 1: d &= s; break;
        case 2: d ^= s; break;
        // Subtracting from 1 keeps the pixel 0 or 1, where a bitwise complement would set the
        // upper bits too.
        case 3: d = static_cast<std::uint8_t>(1 - (d ^ s)); break;
        // REPLACE is 4; the 3-bit field can also hold 5 to 7, which are treated alike.
        default: d = s; break;
      }
    }
  }
}

// The part of the page under a region, as a refinement's reference.
Bitmap page_part(const Bitmap& page, const RegionInfo& info) {
  // A copy of the region's size; what lies off the page comes out white.
  Bitmap out(info.width, info.height);
  for (std::uint32_t y = 0; y < info.height; ++y) {
    for (std::uint32_t x = 0; x < info.width; ++x)
      out.pixels[std::size_t{y} * info.width + x] = static_cast<std::uint8_t>(page.at(info.x + x, info.y + y));
  }
  return out;
}

// PDF's polarity, packed: 0 bits are black.
BilevelImage to_pdf_bits(const Bitmap& page) {
  BilevelImage out;
  out.width = page.width;
  out.height = page.height;
  const std::size_t stride = out.stride();
  // All bits start black and only white pixels are set, so the padding at the end of a row stays
  // 0.
  out.rows.assign(stride * out.height, 0);
  for (std::uint32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.pixels.data() + std::size_t{y} * page.width;
    std::uint8_t* row = out.rows.data() + y * stride;
    for (std::uint32_t x = 0; x < page.width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 goes to byte 1 as 0x80 >> 2 = 0x20.
      if (in[x] == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return out;
}

}  // namespace

bool wants_region_page(base::ByteSpan data, const SegmentWalk& walk, const SegmentWalk& globals) {
  if (!globals.segments.empty()) return false;
  // A segment of unknown length ends the walk before the data does.
  const std::size_t walked = walk.segment_ends.empty() ? 0 : walk.segment_ends.back();
  // A cut-off stream is still accepted, as its whole segments can be drawn. One to three stray
  // bytes at the end set no cut_off, so they refuse the stream.
  if (walked < data.size() && !walk.cut_off) return false;
  bool intermediate = false;
  bool page = false;
  for (const Segment& s : walk.segments) {
    const std::uint8_t* d = data.data() + s.data_at;
    if (s.type == kPageInformation) {
      // The length is tested before the height is read. A height of 0xFFFFFFFF means it is not
      // known yet, and the bitmap could not be allocated up front.
      if (page || s.data_length < 19 || base::load_u32_be(d + 4) == 0xFFFFFFFF) return false;
      page = true;
    } else if (is_generic(s.type)) {
      // MMR-coded regions are left to jbig2dec.
      if (s.data_length <= kRegionInfo || (d[kRegionInfo] & 1) != 0) return false;
      // Refinements alone do not call for this decoder; at least one intermediate generic region
      // must be present.
      intermediate = intermediate || s.type == kIntermediateGeneric;
    } else if (!is_refinement(s.type) && s.type != kEndOfPage && !is_ignored(s.type)) {
      return false;
    }
  }
  return intermediate && page;
}

base::Result<Jbig2Page, ImageError> decode_region_page(base::ByteSpan data, const SegmentWalk& walk,
                                                       const Limits& limits, const Jbig2Stop& stop) {
  WarningList warnings;
  Bitmap page;
  bool have_page = false;
  std::map<std::uint32_t, Bitmap> results;  // intermediate regions by segment number
  std::uint64_t held = 0;                   // bytes of the page and the results
  std::uint64_t decoded = 0;                // region pixels
  // Wraps stop so that the region decoders can call it even when no stop was given.
  const RowStop rows = [&] { return stop && stop(); };
  // Run before a bitmap is allocated. It adds to decoded but not to held: the caller does that
  // only for bitmaps that stay, while a region drawn at once counts just for its own check.
  const auto reserve = [&](std::uint32_t w, std::uint32_t h) -> std::optional<ImageError> {
    const auto bytes = buffer_size(w, h, 1, limits);
    if (!bytes) return ImageError::over_limit(kCodec, "a region is over the pixel budget");
    if (held + *bytes > limits.max_codec_memory)
      return ImageError::over_limit(kCodec, "the decoder's memory would exceed the limit");
    decoded += *bytes;
    // Bounds the work, not the memory: the MQ decoder yields bits past the end of its data, so a
    // few bytes can ask for a huge region. The page counts too: with a budget of 1000 pixels, a
    // full page and three full regions pass and a fourth is refused.
    if (decoded > 4 * limits.max_pixels)
      return ImageError::over_limit(kCodec, "the regions ask for more pixels than four pages at the budget");
    return std::nullopt;
  };
  for (const Segment& s : walk.segments) {
    if (stop && stop()) return base::err(ImageError::over_limit(kCodec, "decoding was stopped before it ended"));
    const std::uint8_t* d = data.data() + s.data_at;
    const std::string where = "JBIG2: segment " + std::to_string(s.number);
    if (s.type == kPageInformation) {
      const std::uint32_t w = base::load_u32_be(d);
      const std::uint32_t h = base::load_u32_be(d + 4);
      if (!buffer_size(w, h, 1, limits))
        return base::err(ImageError::over_limit(kCodec, "the page is over the pixel budget"));
      if (const auto refused = reserve(w, h)) return base::err(*refused);
      held += std::uint64_t{w} * h;
      // Bit 2 of the page flags gives the colour the page starts with.
      page = Bitmap(w, h, (d[16] & 4) != 0 ? 1 : 0);
      have_page = true;
      continue;
    }
    if (s.type == kEndOfPage) break;
    if (!is_generic(s.type) && !is_refinement(s.type)) continue;
    if (!have_page) {
      warnings.add(where + " comes before the page information and is skipped");
      continue;
    }
    const bool refinement = is_refinement(s.type);
    // A length of exactly 17 is refused as well, because the flags byte after the region
    // information is read next.
    if (s.data_length <= kRegionInfo) {
      warnings.add(where + " is too short for its region header and is skipped");
      continue;
    }
    // The coded data starts after the flags and the adaptive pixels, two bytes each: at 26 for
    // generic template 0 and 20 for the others, at 22 for refinement template 0 and 18 for
    // template 1.
    const std::size_t header =
        kRegionInfo + 1 +
        (refinement ? ((d[kRegionInfo] & 1) == 0 ? 4 : 0) : (((d[kRegionInfo] >> 1) & 3) == 0 ? 8 : 2));
    if (s.data_length < header) {
      warnings.add(where + " is too short for its region header and is skipped");
      continue;
    }
    const RegionInfo info = region_info(d);
    if (info.width == 0 || info.height == 0) continue;
    if (const auto refused = reserve(info.width, info.height)) return base::err(*refused);
    Bitmap region(info.width, info.height);
    const base::ByteSpan coded = data.subspan(s.data_at + header, s.data_length - header);
    const std::uint8_t flags = d[kRegionInfo];
    bool whole;
    if (!refinement) {
      GenericParams p;
      p.template_id = (flags >> 1) & 3;
      p.typical_prediction = (flags & 8) != 0;
      for (int i = 0; i < (p.template_id == 0 ? 4 : 1); ++i) p.at[i] = at_pixel(d + kRegionInfo + 1 + 2 * i);
      whole = decode_generic(coded, p, region, rows);
    } else {
      RefinementParams p;
      // The bits differ from a generic region's: the template is bit 0 alone and typical
      // prediction is bit 1.
      p.template_id = flags & 1;
      p.typical_prediction = (flags & 2) != 0;
      if (p.template_id == 0) {
        p.at[0] = at_pixel(d + kRegionInfo + 1);
        p.at[1] = at_pixel(d + kRegionInfo + 3);
      }
      // The region it refines, or the page under it.
      const Bitmap* reference = nullptr;
      // The first referred segment with a kept bitmap is used; the rest are not looked at.
      for (const std::uint32_t r : s.referred) {
        const auto found = results.find(r);
        if (found != results.end()) {
          reference = &found->second;
          break;
        }
      }
      // The page stands in only when the segment refers to nothing.
      if (!s.referred.empty() && reference == nullptr) {
        warnings.add(where + " refines a region that was not decoded and is skipped");
        continue;
      }
      // Declared outside the call so that the copy lives while reference or under is being read;
      // it stays empty when a kept region is refined.
      const Bitmap under = reference ? Bitmap() : page_part(page, info);
      whole = decode_refinement(coded, p, reference ? *reference : under, region, rows);
    }
    if (!whole) return base::err(ImageError::over_limit(kCodec, "decoding was stopped before it ended"));
    if (s.type == kIntermediateGeneric || s.type == kIntermediateRefinement) {
      // Counted from the header's size, and only for bitmaps kept until the decode ends.
      held += std::uint64_t{info.width} * info.height;
      results[s.number] = std::move(region);
    } else {
      compose(page, region, info);
    }
  }
  if (!have_page) return base::err(ImageError::corrupt(kCodec, "no page in the data"));
  // The cut-off segment is not among walk.segments, so nothing of it was drawn.
  if (walk.cut_off)
    warnings.add("JBIG2 data is cut off in segment " + std::to_string(*walk.cut_off) +
                 "; the page is shown without it");
  Jbig2Page out;
  out.image = to_pdf_bits(page);
  out.warnings = warnings.take();
  return out;
}

}  // namespace vl::imaging::detail
