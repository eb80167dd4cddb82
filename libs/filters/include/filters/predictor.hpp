// The row arithmetic of the TIFF and PNG predictors, shared by every reader
// that undoes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter.hpp"

namespace vl::filters::predictor {

// Row layout of predictors 2 and 10 to 15.
struct Geometry {
  std::uint64_t bits_per_component = 8;  // 1, 2, 4, 8 or 16
  std::uint64_t colors = 1;              // 1 to 255
  std::uint64_t bytes_per_pixel = 1;
  std::uint64_t row_bytes = 1;
  std::uint64_t samples_per_row = 1;

  // Checked parameters, or the message naming the first bad one. The
  // arithmetic is overflow-checked, so a huge /Columns costs no memory.
  static base::Result<Geometry, std::string> from_params(const DecodeParams& params);

  // Whole samples in a row of `row_length` bytes (the last row may be short).
  std::uint64_t samples_in_row(std::uint64_t row_length) const;
};

std::uint32_t read_sample(std::span<const std::uint8_t> row, std::uint64_t index, std::uint64_t bits);
void write_sample(std::span<std::uint8_t> row, std::uint64_t index, std::uint64_t bits, std::uint32_t value);

// TIFF predictor 2, in place.
void undo_tiff(const Geometry& geometry, std::span<std::uint8_t> data);

std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upper_left);
// The prediction of PNG filter type 0 to 4.
std::uint8_t png_predict(std::uint8_t type, std::uint8_t left, std::uint8_t up, std::uint8_t upper_left);

// Undoes PNG filter type 0 to 4 on one row in place; `prior` is the decoded
// row above (zeros for the first), at least as long as `row`.
void undo_png_row(std::uint8_t type, std::uint64_t bytes_per_pixel, base::ByteSpan prior, std::span<std::uint8_t> row);

}  // namespace vl::filters::predictor
