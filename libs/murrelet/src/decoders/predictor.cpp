#include "decoders/predictor.hpp"

#include <algorithm>
#include <limits>

#include "decoders/png.hpp"
#include "filters/predictor.hpp"

namespace vl::murrelet::detail {

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t ceil8(std::uint64_t bits) { return bits / 8 + (bits % 8 != 0); }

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

}  // namespace

// The sums are the filters library's. The parameters are read tolerantly
// by design: any /Colors is taken and a row too long to count is one row
// over all the data, where filters refuses both; only sub-byte samples whose
// row size overflows fail here.
Result<base::ByteVec> tiff_predictor(base::ByteVec data, std::uint64_t columns, std::uint64_t colors,
                                     std::uint64_t bpc) {
  if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) {
    return base::err(predictor_error("TIFF Predictor 2 supports only 1-, 2-, 4-, 8- or 16-bit components"));
  }
  const std::uint64_t samples = sat_mul(columns, colors);
  if (bpc < 8 && (samples == kMaxU64 || samples > kMaxU64 / bpc)) {
    return base::err(predictor_error("predictor row size overflows"));
  }
  filters::predictor::Geometry geometry;
  geometry.bits_per_component = bpc;
  geometry.colors = colors;
  geometry.samples_per_row = samples;
  geometry.row_bytes = ceil8(sat_mul(samples, bpc));
  filters::predictor::undo_tiff(geometry, data);
  return data;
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
  auto rows = png::decode_frame(data, to_size(ceil8(pixel_bits)), to_size(ceil8(row_bits)));
  if (!rows.ok()) return base::err(Error::with_text(Error::Kind::IO, rows.error()));
  return std::move(rows).value();
}

}  // namespace vl::murrelet::detail
