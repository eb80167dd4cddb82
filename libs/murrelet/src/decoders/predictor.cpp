#include "decoders/predictor.hpp"

#include <algorithm>
#include <limits>

#include "decoders/png.hpp"

namespace vl::murrelet::detail {

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMaxU64 / b ? kMaxU64 : a * b; }

std::size_t to_size(std::uint64_t v) {
  return v > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                     : static_cast<std::size_t>(v);
}

// An integer parameter, `fallback` when missing or not an integer.
std::int64_t int_param(const Dictionary& params, std::string_view key, std::int64_t fallback) {
  const Object* v = params.find(key);
  if (!v) return fallback;
  auto i = v->as_i64();
  return i.ok() ? i.value() : fallback;
}

std::uint64_t at_least_one(std::int64_t v) { return v < 1 ? 1 : static_cast<std::uint64_t>(v); }

Error predictor_error(std::string text) {
  return Error::decompress({DecompressError::Kind::Predictor, std::move(text), 0});
}

// Sub-byte samples: running sums per component, packed back MSB first.
void tiff_small_samples(base::ByteVec& data, std::size_t row_bytes, std::uint64_t samples_per_row,
                        std::uint64_t colors, unsigned bpc) {
  const unsigned mask = (1u << bpc) - 1;
  std::vector<unsigned> running;
  for (std::size_t row = 0; row < data.size(); row += row_bytes) {
    const std::size_t len = std::min(row_bytes, data.size() - row);
    const std::uint64_t whole = static_cast<std::uint64_t>(len) * 8 / bpc;
    const std::uint64_t count = std::min(samples_per_row, whole);
    running.assign(static_cast<std::size_t>(std::min<std::uint64_t>(colors, count)), 0);
    for (std::uint64_t j = 0; j < count; ++j) {
      const std::uint64_t bit = j * bpc;
      const std::size_t byte = row + static_cast<std::size_t>(bit / 8);
      const unsigned shift = 8 - bpc - static_cast<unsigned>(bit % 8);
      unsigned sample = (data[byte] >> shift) & mask;
      unsigned& run = running[static_cast<std::size_t>(j % colors)];
      sample = (sample + run) & mask;
      run = sample;
      data[byte] = static_cast<std::uint8_t>((data[byte] & ~(mask << shift)) | (sample << shift));
    }
  }
}

}  // namespace

Result<base::ByteVec> tiff_predictor(base::ByteVec data, std::uint64_t columns, std::uint64_t colors,
                                     std::uint64_t bpc) {
  if (bpc == 8) {
    const std::size_t row = to_size(sat_mul(columns, colors));
    const std::size_t c = to_size(colors);
    for (std::size_t start = 0; start < data.size(); start += row) {
      const std::size_t end = std::min(data.size(), start + std::min(row, data.size() - start));
      for (std::size_t i = start + std::min(c, end - start); i < end; ++i) {
        data[i] = static_cast<std::uint8_t>(data[i] + data[i - c]);
      }
      if (end == data.size()) break;
    }
    return data;
  }
  if (bpc == 16) {
    const std::size_t row = to_size(sat_mul(sat_mul(columns, colors), 2));
    const std::size_t c = to_size(colors);
    for (std::size_t start = 0; start < data.size(); start += row) {
      const std::size_t len = std::min(row, data.size() - start);
      const std::size_t samples = len / 2;
      for (std::size_t s = c; s < samples; ++s) {
        std::size_t at = start + 2 * s, before = start + 2 * (s - c);
        auto v = static_cast<std::uint16_t>((data[at] << 8 | data[at + 1]) + (data[before] << 8 | data[before + 1]));
        data[at] = static_cast<std::uint8_t>(v >> 8);
        data[at + 1] = static_cast<std::uint8_t>(v);
      }
      if (start + len == data.size()) break;
    }
    return data;
  }
  if (bpc == 1 || bpc == 2 || bpc == 4) {
    const std::uint64_t samples = sat_mul(columns, colors);
    if (samples == kMaxU64 || samples > kMaxU64 / bpc) return base::err(predictor_error("predictor row size overflows"));
    const std::uint64_t row_bits = samples * bpc;
    tiff_small_samples(data, to_size(row_bits / 8 + (row_bits % 8 != 0)), samples, colors,
                       static_cast<unsigned>(bpc));
    return data;
  }
  return base::err(predictor_error("TIFF Predictor 2 supports only 1-, 2-, 4-, 8- or 16-bit components"));
}

Result<base::ByteVec> apply_predictor(base::ByteVec data, const Dictionary* params) {
  if (!params) return data;
  const std::int64_t predictor = int_param(*params, "Predictor", 1);
  if (predictor != 2 && (predictor < 10 || predictor > 15)) return data;
  const std::uint64_t columns = at_least_one(int_param(*params, "Columns", 1));
  const std::uint64_t colors = at_least_one(int_param(*params, "Colors", 1));
  const std::uint64_t bpc = at_least_one(int_param(*params, "BitsPerComponent", 8));
  if (predictor == 2) return tiff_predictor(std::move(data), columns, colors, bpc);
  const std::uint64_t pixel_bits = sat_mul(colors, bpc);
  const std::uint64_t row_bits = sat_mul(columns, pixel_bits);
  auto ceil8 = [](std::uint64_t bits) { return bits / 8 + (bits % 8 != 0); };
  auto rows = png::decode_frame(data, to_size(ceil8(pixel_bits)), to_size(ceil8(row_bits)));
  if (!rows.ok()) return base::err(Error::with_text(Error::Kind::IO, rows.error()));
  return std::move(rows).value();
}

}  // namespace vl::murrelet::detail
