/*
 * Reverses the row prediction applied to data before it was compressed. The parameters are first
 * checked and turned into a row geometry; then either the TIFF way adds samples to their left
 * neighbours in place, or the PNG way rebuilds rows into a new buffer, using the decoded row
 * above. Both accept a short last row and decode what is there.
 */
#include "predictor.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vl::filters::predictor {
namespace {

constexpr std::int64_t kNone = 1;
constexpr std::int64_t kTiff = 2;
constexpr std::int64_t kPngFirst = 10;
constexpr std::int64_t kPngLast = 15;
constexpr std::uint8_t kPngMaxType = 4;

// Rounds up without adding 7 first, which could overflow for very large bit counts.
std::uint64_t ceil_div8(std::uint64_t bits) { return bits / 8 + (bits % 8 != 0); }

}  // namespace

base::Result<Geometry, std::string> Geometry::from_params(const DecodeParams& params) {
  const std::int64_t bpc = params.bits_per_component;
  if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) {
    return base::err("invalid BitsPerComponent " + std::to_string(bpc));
  }
  if (params.colors < 1 || params.colors > 255) return base::err("invalid Colors " + std::to_string(params.colors));
  if (params.columns < 1) return base::err("invalid Columns " + std::to_string(params.columns));
  Geometry g;
  g.bits_per_component = static_cast<std::uint64_t>(bpc);
  g.colors = static_cast<std::uint64_t>(params.colors);
  const auto columns = static_cast<std::uint64_t>(params.columns);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Divides instead of multiplying, so the test itself cannot overflow; the products below are
  // then known to fit.
  if (columns > kMax / g.colors || columns * g.colors > kMax / g.bits_per_component) {
    return base::err("Columns " + std::to_string(params.columns) + " too large");
  }
  g.samples_per_row = columns * g.colors;
  // Five columns of three 4-bit colors are 60 bits, so 8 bytes a row, and 12 bits a pixel, so 2
  // bytes. Neither result can be 0, which the row loops rely on to advance.
  g.row_bytes = ceil_div8(g.samples_per_row * g.bits_per_component);
  g.bytes_per_pixel = ceil_div8(g.bits_per_component * g.colors);
  return g;
}

std::uint64_t Geometry::samples_in_row(std::uint64_t row_length) const {
  // Counts only whole samples and leaves out the padding: 8 bytes hold sixteen 4-bit samples, but
  // a row of 15 yields 15.
  return std::min(row_length * 8 / bits_per_component, samples_per_row);
}

std::uint32_t read_sample(std::span<const std::uint8_t> row, std::uint64_t index, std::uint64_t bits) {
  if (bits == 8) return row[index];
  if (bits == 16) return static_cast<std::uint32_t>(row[2 * index]) << 8 | row[2 * index + 1];
  const std::uint64_t offset = index * bits;
  // The first sample sits in the highest bits. For 2-bit samples, index 1 has offset 2 and shift
  // 4, which picks bits 5 and 4.
  const auto shift = static_cast<unsigned>(8 - bits - offset % 8);
  return (row[offset / 8] >> shift) & ((1u << bits) - 1);
}

void write_sample(std::span<std::uint8_t> row, std::uint64_t index, std::uint64_t bits, std::uint32_t value) {
  if (bits == 8) {
    row[index] = static_cast<std::uint8_t>(value);
  } else if (bits == 16) {
    row[2 * index] = static_cast<std::uint8_t>(value >> 8);
    row[2 * index + 1] = static_cast<std::uint8_t>(value);
  } else {
    const std::uint64_t offset = index * bits;
    const auto shift = static_cast<unsigned>(8 - bits - offset % 8);
    const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
    std::uint8_t& byte = row[offset / 8];
    // Samples below 8 bits share a byte, so the neighbours' bits are kept.
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
  }
}

void undo_tiff(const Geometry& geometry, std::span<std::uint8_t> data) {
  const std::uint64_t bits = geometry.bits_per_component;
  const std::uint32_t mask = (1u << bits) - 1;
  for (std::uint64_t start = 0; start < data.size(); start += geometry.row_bytes) {
    const std::uint64_t length = std::min<std::uint64_t>(geometry.row_bytes, data.size() - start);
    const auto row = data.subspan(start, length);
    const std::uint64_t samples = geometry.samples_in_row(length);
    // The first pixel is stored as it is. The order must be left to right, since each sum needs
    // the neighbour already decoded.
    for (std::uint64_t i = geometry.colors; i < samples; ++i) {
      const std::uint32_t sum = read_sample(row, i, bits) + read_sample(row, i - geometry.colors, bits);
      // Sums wrap at the sample size: 250 + 10 in 8 bits gives 4.
      write_sample(row, i, bits, sum & mask);
    }
  }
}

std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upper_left) {
  // Computed as int because the estimate runs from -255 to 510. Left 10, up 20 and upper left 12
  // give 18, with distances 8, 2 and 6, so up is chosen.
  const int estimate = int{left} + int{up} - int{upper_left};
  const int d_left = std::abs(estimate - left);
  const int d_up = std::abs(estimate - up);
  const int d_upper_left = std::abs(estimate - upper_left);
  // Ties go to left, then up, then upper left; another order would decode different bytes than PNG
  // encoders meant.
  if (d_left <= d_up && d_left <= d_upper_left) return left;
  if (d_up <= d_upper_left) return up;
  return upper_left;
}

std::uint8_t png_predict(std::uint8_t type, std::uint8_t left, std::uint8_t up, std::uint8_t upper_left) {
  switch (type) {
    case 1: return left;
    case 2: return up;
    // The sum is halved before it is narrowed to a byte: 200 and 100 give 150.
    case 3: return static_cast<std::uint8_t>((unsigned{left} + unsigned{up}) / 2);
    case 4: return paeth(left, up, upper_left);
    // Type 0 ends here and leaves the byte unchanged.
    default: return 0;
  }
}

// Works in place, so the bytes to the left are already decoded when they are used. The prior row
// must be decoded too and at least as long as this one; bytes left of the first pixel count as 0.
void undo_png_row(std::uint8_t type, std::uint64_t bytes_per_pixel, base::ByteSpan prior, std::span<std::uint8_t> row) {
  for (std::uint64_t i = 0; i < row.size(); ++i) {
    const std::uint8_t left = i < bytes_per_pixel ? 0 : row[i - bytes_per_pixel];
    const std::uint8_t upper_left = i < bytes_per_pixel ? 0 : prior[i - bytes_per_pixel];
    row[i] = static_cast<std::uint8_t>(row[i] + png_predict(type, left, prior[i], upper_left));
  }
}

StepResult undo_png(const Geometry& geometry, base::ByteSpan data, std::string_view filter_name) {
  const std::uint64_t bpp = geometry.bytes_per_pixel;
  // Each row is led by a byte naming its own filter type.
  const std::uint64_t chunk = geometry.row_bytes + 1;
  base::ByteVec out;
  out.reserve(data.size());
  // Starts as zeros, the row above the first. Bounding it by the data keeps a huge Columns value
  // from claiming memory that no row could fill.
  base::ByteVec prior(std::min<std::uint64_t>(geometry.row_bytes, data.size()), 0);
  for (std::uint64_t start = 0; start < data.size(); start += chunk) {
    const std::uint8_t type = data[start];
    if (type > kPngMaxType) {
      return detail::corrupt(filter_name, "invalid PNG filter type " + std::to_string(type), std::move(out));
    }
    // At least the type byte is present, so this cannot go below 0; a lone type byte at the end
    // gives an empty row.
    const std::uint64_t length = std::min<std::uint64_t>(chunk, data.size() - start) - 1;
    const std::size_t row = out.size();
    const auto filtered = data.subspan(start + 1, length);
    out.insert(out.end(), filtered.begin(), filtered.end());
    // Taken after the insert, which may move the buffer.
    const auto decoded = std::span(out).subspan(row);
    undo_png_row(type, bpp, prior, decoded);
    // A short row replaces only the start of the prior row, which does no harm as no row follows
    // it.
    std::copy(decoded.begin(), decoded.end(), prior.begin());
  }
  return out;
}

StepResult apply(const DecodeParams& params, base::ByteVec data, std::string_view filter_name) {
  const std::int64_t predictor = params.predictor;
  // Returns before the geometry is checked, so bad Colors or Columns do not matter without a
  // predictor.
  if (predictor == kNone) return data;
  if (predictor != kTiff && (predictor < kPngFirst || predictor > kPngLast)) {
    return detail::corrupt(filter_name, "invalid Predictor " + std::to_string(predictor), {});
  }
  auto geometry = Geometry::from_params(params);
  if (!geometry) return detail::corrupt(filter_name, std::move(geometry).error(), {});
  if (predictor == kTiff) {
    undo_tiff(*geometry, data);
    return data;
  }
  // Which PNG value from 10 to 15 was given makes no difference, as the rows carry their own
  // types.
  return undo_png(*geometry, data, filter_name);
}

}  // namespace vl::filters::predictor
