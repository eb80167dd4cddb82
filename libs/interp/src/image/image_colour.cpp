/*
 * Turns packed image samples into sRGB pixels, gray coverage or alpha, and colour key masks.
 * Samples are first unpacked to one byte each, a level from 0 to max_level, and a decode pair per
 * component then maps levels to values. Colour takes the cheapest route the space allows: a table
 * for one component, byte conversion where the space offers it, or a conversion per distinct
 * colour. Gray results go through a single table, except one-bit coverage drawn smaller, which is
 * boxed straight from the bits. Buffers are moved along and reused where sizes permit, so rvalue
 * arguments are used up.
 */
#include "image/image_colour.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/fallible.hpp"
#include "base/parallel_chunks.hpp"
#include "image/bilevel_coverage.hpp"

namespace vl::interp::detail {

namespace {

using Rgb8 = std::array<std::uint8_t, 3>;

// Level 0 gives low and max_level gives high; a reversed pair such as 1, 0 simply runs downwards.
double level_value(int level, int max_level, double low, double high) { return low + level * (high - low) / max_level; }

std::uint8_t unit_byte(double v) {
  // Written as a negation so that NaN gives 0 too; it must not reach the cast below, which is
  // undefined for it.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(v * 255 + 0.5);
}

Rgb8 rgb8(const Colour& c) {
  const auto q = c.rgba8();
  return {q[0], q[1], q[2]};
}

std::optional<ImagePixels> blank(const SampleLevels& levels, ImagePixels::Format format) {
  ImagePixels out;
  // Set before the resize, which takes the bytes a pixel from channels().
  out.format = format;
  out.width = levels.width;
  out.height = levels.height;
  if (!base::try_resize(out.bytes, std::size_t{levels.width} * levels.height * out.channels())) return std::nullopt;
  return out;
}

using LevelTable = std::array<std::uint8_t, 256>;

void map_in_place(std::uint8_t* bytes, std::size_t count, const LevelTable& table) {
  // A table of the function's own: stores into the samples cannot alias it,
  // so it stays in registers and cache.
  const LevelTable map = table;
  for (std::size_t i = 0; i < count; ++i) bytes[i] = map[bytes[i]];
}

// One-component levels as gray pixels, their buffer taken over.
std::optional<ImagePixels> as_gray(SampleLevels&& levels) {
  const std::size_t pixels = std::size_t{levels.width} * levels.height;
  // A short buffer is refused; a longer one is cut to the pixel count below.
  if (levels.bytes.size() < pixels) return std::nullopt;
  levels.bytes.resize(pixels);
  ImagePixels out;
  out.format = ImagePixels::Format::Gray;
  out.width = levels.width;
  out.height = levels.height;
  out.bytes = std::move(levels.bytes);
  return out;
}

// Maps every sample through a table of one byte a level, in place: a page
// sized mask needs no second buffer of its size.
std::optional<ImagePixels> through_table(SampleLevels&& levels, const LevelTable& table) {
  map_in_place(levels.bytes.data(), std::min(levels.bytes.size(), std::size_t{levels.width} * levels.height), table);
  return as_gray(std::move(levels));
}

// Needs at least one decode pair. If every level converts to a gray, the samples become gray
// pixels in their own buffer; otherwise each is looked up into a new RGB one.
std::optional<ImagePixels> one_component(SampleLevels&& levels, const ColourSpace& space,
                                         std::span<const double> decode) {
  // Every level converted once.
  std::array<Rgb8, 256> table{};
  bool grey = true;
  for (int level = 0; level <= levels.max_level; ++level) {
    const float v = static_cast<float>(level_value(level, levels.max_level, decode[0], decode[1]));
    table[static_cast<std::size_t>(level)] = rgb8(space.convert(std::span<const float>(&v, 1), 1));
    const Rgb8& c = table[static_cast<std::size_t>(level)];
    // One coloured level is enough to need RGB output, whether or not a pixel uses it.
    grey = grey && c[0] == c[1] && c[1] == c[2];
  }
  if (grey) {
    std::array<std::uint8_t, 256> grey_table{};
    for (std::size_t i = 0; i < 256; ++i) grey_table[i] = table[i][0];
    return through_table(std::move(levels), grey_table);
  }
  // Three bytes a pixel do not fit in the samples' own buffer, so this route needs a second one.
  std::optional<ImagePixels> out = blank(levels, ImagePixels::Format::Rgb);
  if (!out) return std::nullopt;
  std::uint8_t* dst = out->bytes.data();
  for (std::size_t i = 0, n = std::size_t{levels.width} * levels.height; i < n; ++i, dst += 3) {
    const Rgb8& c = table[levels.bytes[i]];
    dst[0] = c[0];
    dst[1] = c[1];
    dst[2] = c[2];
  }
  return out;
}

// Tables mapping each component's levels to bytes spanning its range;
// true when every table maps a byte to itself.
using NormaliseTables = std::array<LevelTable, kMaxComponents>;

// Fills one table per component, taking a level through decode to a value and then to that value's
// place in the space's range, as a byte. With 4-bit samples and decode equal to the range, level 5
// becomes 5 / 15 of the way, byte 85.
bool normalise_tables(const SampleLevels& levels, const ColourSpace& space, std::span<const double> decode,
                      NormaliseTables& normalise) {
  // Levels that stop short of 255 have to be stretched, so they can never be left as they are.
  bool identity = levels.max_level == 255;
  for (std::size_t c = 0; c < levels.components; ++c) {
    const auto [low, high] = space.range(c);
    for (int level = 0; level <= levels.max_level; ++level) {
      const double v = level_value(level, levels.max_level, decode[2 * c], decode[2 * c + 1]);
      // An empty range would divide by zero; it gives byte 0 instead.
      const std::uint8_t b = unit_byte(high != low ? (v - low) / (high - low) : 0);
      normalise[c][static_cast<std::size_t>(level)] = b;
      identity = identity && b == level;
    }
  }
  return identity;
}

// Calls convert(from, to) over the pixels [0, pixels) in parts that other
// threads may take; false when a part was.
template <typename Convert>
bool in_parts(std::size_t pixels, const Convert& convert) {
  constexpr std::size_t kPixelsAPart = 65536;
  // Atomic because parts may fail on different threads at once. A failure does not stop the other
  // parts.
  std::atomic<bool> converted{true};
  base::for_each_range_helped(pixels, kPixelsAPart, [&](std::size_t from, std::size_t to) {
    if (!convert(from, to)) converted.store(false);
  });
  return converted.load();
}

// Spaces with a byte shortcut: each component's levels first mapped to
// bytes spanning its range, in slices so that no second full-size buffer
// is needed.
bool through_shortcut(const SampleLevels& levels, const ColourSpace& space, std::span<const double> decode,
                      ImagePixels& out) {
  const std::size_t n = levels.components;
  NormaliseTables normalise{};
  const bool identity = normalise_tables(levels, space, decode, normalise);
  const std::size_t pixels = std::size_t{levels.width} * levels.height;
  // Bytes that already span their ranges go to the space directly, without the copy into slices.
  if (identity) {
    return in_parts(pixels, [&](std::size_t from, std::size_t to) {
      return space.convert_bytes(std::span(levels.bytes.data() + from * n, (to - from) * n),
                                 std::span(out.bytes.data() + from * 3, (to - from) * 3));
    });
  }
  return in_parts(pixels, [&](std::size_t from, std::size_t to) {
    constexpr std::size_t kSlice = 16384;
    // Each part has its own slice, so threads share no scratch memory.
    std::vector<std::uint8_t> slice(kSlice * n);
    // A part of 40000 pixels goes in slices of 16384, 16384 and 7232.
    for (std::size_t done = from; done < to; done += kSlice) {
      const std::size_t count = std::min(kSlice, to - done);
      const std::uint8_t* src = levels.bytes.data() + done * n;
      // A slice starts at a whole pixel, so i % n is the component.
      for (std::size_t i = 0; i < count * n; ++i) slice[i] = normalise[i % n][src[i]];
      // Some output may be written by now, but the levels are untouched, so the caller can still
      // start again with through_space.
      if (!space.convert_bytes(std::span(slice.data(), count * n), std::span(out.bytes.data() + done * 3, count * 3))) {
        return false;
      }
    }
    return true;
  });
}

// Three components with a byte shortcut: converted where they lie, so that
// a photograph needs no second buffer of its size.
ImagePixels three_in_place(SampleLevels&& levels, const ColourSpace& space, std::span<const double> decode) {
  // The caller must have checked that the buffer holds three bytes a pixel and that the space has
  // a byte shortcut: the levels are overwritten here, which leaves nothing for through_space to
  // fall back on.
  NormaliseTables normalise{};
  const std::size_t bytes = std::size_t{levels.width} * levels.height * 3;
  const bool identity = normalise_tables(levels, space, decode, normalise);
  in_parts(bytes / 3, [&](std::size_t from, std::size_t to) {
    // Parts are cut at whole pixels and do not overlap, so threads can write to the one buffer.
    const std::span<std::uint8_t> samples(levels.bytes.data() + from * 3, (to - from) * 3);
    if (!identity) {
      for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = normalise[i % 3][samples[i]];
    }
    // Input and output are the same span, so a space's byte conversion has to work in place.
    space.convert_bytes(samples, samples);
    return true;
  });
  ImagePixels out;
  out.format = ImagePixels::Format::Rgb;
  out.width = levels.width;
  out.height = levels.height;
  // Only ever cuts off surplus bytes after the last pixel.
  levels.bytes.resize(bytes);
  out.bytes = std::move(levels.bytes);
  return out;
}

// Any other space: each distinct colour converted once, remembered in a
// small table (images repeat their colours).
void through_space(const SampleLevels& levels, const ColourSpace& space, std::span<const double> decode,
                   ImagePixels& out) {
  const std::size_t n = levels.components;
  constexpr std::size_t kSlots = 4096;
  // Each slot holds one colour: its samples here, its converted bytes in values. A new colour that
  // falls on a taken slot replaces it.
  std::vector<std::uint8_t> keys(kSlots * n);
  std::vector<Rgb8> values(kSlots);
  std::vector<bool> used(kSlots, false);
  Components c{};
  const std::size_t pixels = std::size_t{levels.width} * levels.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* sample = levels.bytes.data() + i * n;
    std::uint32_t hash = 2166136261u;
    for (std::size_t k = 0; k < n; ++k) hash = (hash ^ sample[k]) * 16777619u;
    // The remainder keeps only the low 12 bits, so the high half is folded into them first.
    const std::size_t slot = (hash ^ (hash >> 16)) % kSlots;
    std::uint8_t* key = keys.data() + slot * n;
    // The whole key is compared, so two colours sharing a slot cost a repeated conversion, not a
    // wrong pixel. Without used, a sample of zeros would match a slot not yet filled.
    if (!used[slot] || !std::equal(sample, sample + n, key)) {
      for (std::size_t k = 0; k < n; ++k) {
        c[k] = static_cast<float>(level_value(sample[k], levels.max_level, decode[2 * k], decode[2 * k + 1]));
      }
      values[slot] = rgb8(space.convert(std::span<const float>(c.data(), n), 1));
      std::copy_n(sample, n, key);
      used[slot] = true;
    }
    std::copy_n(values[slot].begin(), 3, out.bytes.data() + i * 3);
  }
}

// Reads samples of up to 16 bits from a packed row.
std::uint32_t raw_sample(const std::uint8_t* row, std::size_t index, int bits) {
  switch (bits) {
    // High byte first: 0x12, 0x34 reads as 0x1234.
    case 16: return std::uint32_t{row[index * 2]} << 8 | row[index * 2 + 1];
    case 8: return row[index];
    default: {
      const std::size_t bit = index * static_cast<std::size_t>(bits);
      // The first sample sits in the highest bits. For 2-bit samples, index 5 starts at bit 10:
      // byte 1, shifted right by 8 - 2 - 2 = 4. Widths of 1, 2 and 4 never straddle two bytes, so
      // one byte is enough.
      return (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
    }
  }
}

// Every packed byte's samples of 1, 2 or 4 bits, one byte each.
struct UnpackTable {
  explicit UnpackTable(int bits) : per_byte(8 / bits) {
    const int mask = (1 << bits) - 1;
    for (int byte = 0; byte < 256; ++byte) {
      for (int i = 0; i < per_byte; ++i) {
        // With 2 bits, byte 0x1b unpacks to 0, 1, 2, 3.
        levels[static_cast<std::size_t>(byte)][static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((byte >> (8 - bits * (i + 1))) & mask);
      }
    }
  }
  int per_byte;
  // Sized for 1-bit samples; wider ones use only the first per_byte entries.
  std::array<std::array<std::uint8_t, 8>, 256> levels{};
};

// count packed bytes, N samples each (a fixed size: the copies inline).
template <std::size_t N>
void expand_bytes(const std::uint8_t* src, std::size_t count, const UnpackTable& table, std::uint8_t* dst) {
  for (std::size_t b = 0; b < count; ++b) std::memcpy(dst + b * N, table.levels[src[b]].data(), N);
}

const UnpackTable& unpack_table(int bits) {
  // Built once, on first use, and shared by all callers, who get a const reference.
  static const UnpackTable one(1), two(2), four(4);
  return bits == 1 ? one : bits == 2 ? two : four;
}

// 16-bit samples also count to 255, because unpacking keeps only their high byte.
int max_level_of(int bits) { return bits >= 8 ? 255 : (1 << bits) - 1; }

// The samples one byte each, every level through map when there is one:
// mapping while unpacking spares a pass over a page-sized mask.
std::optional<SampleLevels> unpack_through(ImageSamples&& samples, const LevelTable* map) {
  SampleLevels out;
  out.width = samples.width;
  out.height = samples.height;
  out.components = samples.components;
  out.max_level = max_level_of(samples.bits);
  // Samples of one byte are levels already: the buffer is taken over and mapped where it lies,
  // whatever its length.
  if (samples.bits == 8) {
    out.bytes = std::move(samples.data);
    if (map) map_in_place(out.bytes.data(), out.bytes.size(), *map);
    return out;
  }
  const std::size_t per_row = std::size_t{samples.width} * samples.components;
  if (!base::try_resize(out.bytes, per_row * samples.height)) return std::nullopt;
  LevelTable identity{};
  for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<std::uint8_t>(i);
  const LevelTable level = map ? *map : identity;
  const std::size_t row_bytes = samples.row_bytes();
  const auto row = [&](std::uint32_t y) { return samples.data.data() + y * row_bytes; };
  const auto out_row = [&](std::uint32_t y) { return out.bytes.data() + y * per_row; };
  if (samples.bits == 1 || samples.bits == 2 || samples.bits == 4) {
    // Each packed byte stands for a fixed run of levels: one table entry a
    // byte value; the row's last partial byte goes sample by sample.
    UnpackTable packed = unpack_table(samples.bits);
    for (auto& entry : packed.levels) {
      for (std::uint8_t& v : entry) v = level[v];
    }
    const auto per_byte = static_cast<std::size_t>(packed.per_byte);
    // For 10 one-bit samples a row, one whole byte gives 8 and the loop at the row's end reads the
    // other 2. Rows start on a byte boundary, so bits left over in the last byte are skipped.
    const std::size_t whole = per_row / per_byte;
    for (std::uint32_t y = 0; y < samples.height; ++y) {
      const std::uint8_t* src = row(y);
      std::uint8_t* dst = out_row(y);
      switch (per_byte) {
        case 8: expand_bytes<8>(src, whole, packed, dst); break;
        case 4: expand_bytes<4>(src, whole, packed, dst); break;
        default: expand_bytes<2>(src, whole, packed, dst); break;
      }
      for (std::size_t i = whole * per_byte; i < per_row; ++i) dst[i] = level[raw_sample(src, i, samples.bits)];
    }
    return out;
  }
  for (std::uint32_t y = 0; y < samples.height; ++y) {
    const std::uint8_t* src = row(y);
    std::uint8_t* dst = out_row(y);
    if (samples.bits == 16) {
      // The high byte alone: 0x80ff becomes level 0x80.
      for (std::size_t i = 0; i < per_row; ++i) dst[i] = level[src[i * 2]];
    } else {
      for (std::size_t i = 0; i < per_row; ++i) dst[i] = level[raw_sample(src, i, samples.bits)];
    }
  }
  return out;
}

// A gray table through decode: level to the value's byte, inverted for
// coverage.
LevelTable decode_table(int max_level, std::span<const double> decode, bool invert) {
  // Entries above max_level stay 0; unpacked samples cannot reach them.
  LevelTable table{};
  for (int level = 0; level <= max_level; ++level) {
    const double v = level_value(level, max_level, decode[0], decode[1]);
    // Inverted before rounding. With decode 0, 1 a sample of 0 becomes coverage 255, full paint.
    table[static_cast<std::size_t>(level)] = unit_byte(invert ? 1 - v : v);
  }
  return table;
}

// One-component samples as gray bytes through decode (inverted: coverage).
std::optional<ImagePixels> decoded_gray(ImageSamples&& samples, std::span<const double> decode, bool invert) {
  if (samples.components != 1) return std::nullopt;
  const LevelTable table = decode_table(max_level_of(samples.bits), decode, invert);
  // The usual soft mask's table leaves every byte as it is: nothing to map.
  bool identity = true;
  // Holds only for levels up to 255. Narrower samples leave entry 255 at 0, so they always go
  // through their table.
  for (std::size_t i = 0; i < table.size(); ++i) identity = identity && table[i] == i;
  std::optional<SampleLevels> levels = unpack_through(std::move(samples), identity ? nullptr : &table);
  if (!levels) return std::nullopt;
  return as_gray(std::move(*levels));
}

}  // namespace

std::optional<SampleLevels> unpack_levels(ImageSamples&& samples) {
  return unpack_through(std::move(samples), nullptr);
}

std::vector<double> decode_pairs(std::span<const double> given, const ColourSpace& space, std::uint32_t components,
                                 int max_level) {
  // Pairs beyond the component count are dropped. Too few are not filled up: the defaults then
  // replace all of them.
  if (given.size() >= std::size_t{components} * 2) {
    return std::vector<double>(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(components) * 2);
  }
  std::vector<double> out;
  for (std::uint32_t c = 0; c < components; ++c) {
    if (space.family() == ColourSpace::Family::Indexed) {
      // Makes a level its own index: with max_level 15, level 7 gives 0 + 7 * 15 / 15 = 7.
      out.insert(out.end(), {0.0, static_cast<double>(max_level)});
    } else {
      const auto [low, high] = space.range(c);
      out.insert(out.end(), {low, high});
    }
  }
  return out;
}

// Expects a decode pair for every component, as decode_pairs returns. No value means that memory
// could not be had or, for gray output, that there were fewer levels than pixels.
std::optional<ImagePixels> levels_to_srgb(SampleLevels&& levels, const ColourSpace& space,
                                          std::span<const double> decode) {
  if (levels.components == 1) return one_component(std::move(levels), space, decode);
  // Converting empty spans only asks whether the space has a byte shortcut; this has to be known
  // before the levels are overwritten in place.
  if (levels.components == 3 && levels.bytes.size() >= std::size_t{levels.width} * levels.height * 3 &&
      space.convert_bytes({}, {}))
    return three_in_place(std::move(levels), space, decode);
  std::optional<ImagePixels> out = blank(levels, ImagePixels::Format::Rgb);
  if (!out) return std::nullopt;
  // through_space rewrites every pixel, so whatever a failed shortcut left in the output does not
  // matter.
  if (!space.convert_bytes({}, {}) || !through_shortcut(levels, space, decode, *out)) {
    through_space(levels, space, decode, *out);
  }
  return out;
}

std::optional<ImagePixels> samples_to_coverage(ImageSamples&& samples, std::span<const double> decode,
                                               const ImageHint& size) {
  // Boxing needs at least one side to shrink and neither to grow; at full size, or with no size
  // hint, the samples are unpacked instead. The result may thus have the hint's size or the
  // samples' own, so read it from the pixels returned.
  const bool boxed = samples.components == 1 && samples.bits == 1 && size.width > 0 && size.height > 0 &&
                     size.width <= samples.width && size.height <= samples.height &&
                     (size.width < samples.width || size.height < samples.height);
  if (boxed) {
    // One byte for each bit value: decode 0, 1 gives {255, 0}, so 0 bits paint.
    const LevelTable table = decode_table(1, decode, true);
    return box_bilevel(samples, size.width, size.height, {table[0], table[1]});
  }
  return decoded_gray(std::move(samples), decode, true);
}

std::optional<ImagePixels> samples_to_alpha(ImageSamples&& samples, std::span<const double> decode) {
  return decoded_gray(std::move(samples), decode, false);
}

// Alpha is 0 where every component lies within its range, both ends included, and 255 elsewhere.
// The ranges are compared with raw samples, before any decode, and at full 16-bit precision where
// there is one; hence it works on the packed samples and must run before they are moved into
// unpacking.
std::optional<base::ByteVec> colour_key_alpha(const ImageSamples& samples, std::span<const double> ranges) {
  const std::size_t n = samples.components;
  // One low and high pair per component is needed; further values are ignored.
  if (ranges.size() < n * 2) return std::nullopt;
  base::ByteVec alpha;
  if (!base::try_resize(alpha, std::size_t{samples.width} * samples.height)) return std::nullopt;
  const std::size_t row_bytes = samples.row_bytes();
  for (std::uint32_t y = 0; y < samples.height; ++y) {
    const std::uint8_t* row = samples.data.data() + y * row_bytes;
    for (std::uint32_t x = 0; x < samples.width; ++x) {
      bool keyed = true;
      // Stops at the first component outside its range, as one is enough to keep the pixel opaque.
      for (std::size_t c = 0; c < n && keyed; ++c) {
        const double v = raw_sample(row, x * n + c, samples.bits);
        keyed = v >= ranges[2 * c] && v <= ranges[2 * c + 1];
      }
      alpha[std::size_t{y} * samples.width + x] = keyed ? 0 : 255;
    }
  }
  return alpha;
}

}  // namespace vl::interp::detail
