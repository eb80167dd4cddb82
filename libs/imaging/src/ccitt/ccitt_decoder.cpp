#include "imaging/ccitt.hpp"

#include <bit>
#include <string>
#include <utility>

#include "ccitt/bit_reader.hpp"
#include "ccitt/fax_codes.hpp"
#include "ccitt/fax_rows.hpp"
#include "ccitt/row_bits.hpp"
#include "detail/no_throw.hpp"
#include "detail/warning_list.hpp"

namespace vl::imaging {

namespace {

using detail::BitReader;
using detail::FaxRows;
using detail::RowDamage;
using detail::RowOutcome;

constexpr const char* kCodec = "CCITT fax";

std::string damage_text(RowDamage damage) {
  switch (damage) {
    case RowDamage::InvalidCode: return "an invalid code";
    case RowDamage::EarlyEndOfLine: return "an end of line inside the row";
    case RowDamage::Backwards: return "a change left of the previous one";
    case RowDamage::Uncompressed: return "uncompressed mode, which is not supported";
    case RowDamage::None: break;
  }
  return "damage";
}

class FaxDecoder {
 public:
  FaxDecoder(base::ByteSpan data, const CcittParams& params, const Limits& limits)
      : params_(params), limits_(limits), bits_(data), rows_(params.columns) {}

  base::Result<CcittImage, ImageError> run();

 private:
  enum class Start { OneDimensional, TwoDimensional, EndOfData, EndOfBlock };
  struct EndsOfLine {
    unsigned count = 0;
    bool end_of_data = false;
  };

  Start start_row();
  EndsOfLine skip_ends_of_line();
  bool end_of_line_next();
  bool seek_end_of_line();
  bool append_row(const std::vector<std::int32_t>& changes);

  const CcittParams& params_;
  const Limits& limits_;
  BitReader bits_;
  FaxRows rows_;
  BilevelImage image_;
  detail::WarningList warnings_;
  bool seen_end_of_line_ = false;
  bool over_limit_ = false;
};

// Consumes the ends of line at the reading position: any number of 0 bits
// (at least 11, fill included) and a 1. Stops before anything else.
FaxDecoder::EndsOfLine FaxDecoder::skip_ends_of_line() {
  EndsOfLine found;
  unsigned zeros = 0;
  for (;;) {
    const std::uint32_t window = bits_.peek(32);
    if (window == 0) {
      // Nothing but 0 bits up to the end: fill after the last row.
      if (bits_.position() + 32 >= bits_.total_bits()) {
        found.end_of_data = true;
        return found;
      }
      bits_.skip(32);
      zeros += 32;
      continue;
    }
    const auto leading = static_cast<unsigned>(std::countl_zero(window));
    if (zeros + leading < detail::kEndOfLineBits - 1) return found;
    bits_.skip(leading + 1);
    zeros = 0;
    ++found.count;
    seen_end_of_line_ = true;
  }
}

bool FaxDecoder::end_of_line_next() {
  const std::uint32_t window = bits_.peek(32);
  return window != 0 && std::countl_zero(window) >= static_cast<int>(detail::kEndOfLineBits - 1);
}

// After a damaged row: moves to the next end of line, leaving it unread.
bool FaxDecoder::seek_end_of_line() {
  while (!bits_.at_end()) {
    if (bits_.peek(detail::kEndOfLineBits) == 1) return true;
    bits_.skip(1);
  }
  return false;
}

FaxDecoder::Start FaxDecoder::start_row() {
  const bool group4 = params_.k < 0;
  // Where rows start on byte boundaries, the fill comes before the row, or,
  // with ends of line, before the end of line (which then ends on a byte
  // boundary). Without ends of line, up to 7 bits of fill and a code's 7
  // leading 0 bits could pass for an end of line, so alignment comes first.
  const bool align_first = params_.encoded_byte_align && (group4 || !params_.end_of_line);
  if (align_first) bits_.skip_to_byte_boundary();
  EndsOfLine eols = skip_ends_of_line();
  if (!eols.end_of_data && eols.count == 0 && params_.encoded_byte_align && !align_first) {
    bits_.skip_to_byte_boundary();
    eols = skip_ends_of_line();
  }
  if (eols.end_of_data || bits_.at_end()) return Start::EndOfData;
  // Group 4 has no ends of line but EOFB; two in a row end Group 3 (RTC).
  if (group4) return eols.count > 0 ? Start::EndOfBlock : Start::TwoDimensional;
  if (eols.count >= 2) return Start::EndOfBlock;
  if (params_.k == 0) return Start::OneDimensional;
  // Mixed coding: a tag bit says how the row is coded (1: one-dimensional).
  const bool one_dimensional = bits_.peek(1) == 1;
  bits_.skip(1);
  if (eols.count == 1 && end_of_line_next()) return Start::EndOfBlock;
  return one_dimensional ? Start::OneDimensional : Start::TwoDimensional;
}

bool FaxDecoder::append_row(const std::vector<std::int32_t>& changes) {
  const std::size_t stride = image_.stride();
  const auto size = buffer_size(params_.columns, std::uint64_t{image_.height} + 1, 1, limits_);
  if (!size) {
    over_limit_ = true;
    return false;
  }
  image_.rows.resize(image_.rows.size() + stride);
  detail::write_row_bits(changes, params_.columns, params_.black_is_1,
                         image_.rows.data() + image_.rows.size() - stride);
  ++image_.height;
  return true;
}

base::Result<CcittImage, ImageError> FaxDecoder::run() {
  image_.width = params_.columns;
  if (params_.rows > 0) {
    const auto size = buffer_size(params_.columns, params_.rows, 1, limits_);
    if (!size) return base::err(ImageError::over_limit(kCodec, "the image is over the pixel budget"));
    image_.rows.reserve(image_.stride() * params_.rows);
  } else if (params_.expected_rows > 0 && buffer_size(params_.columns, params_.expected_rows, 1, limits_)) {
    image_.rows.reserve(image_.stride() * params_.expected_rows);
  }
  std::uint32_t damaged = 0;
  while (params_.rows == 0 || image_.height < params_.rows) {
    const Start start = start_row();
    if (start == Start::EndOfData || start == Start::EndOfBlock) break;
    const RowOutcome outcome = start == Start::OneDimensional ? rows_.decode_1d(bits_) : rows_.decode_2d(bits_);
    const auto row_text = [&] { return "CCITT fax row " + std::to_string(image_.height + 1); };
    if (outcome == RowOutcome::Complete) {
      if (rows_.overlong()) warnings_.add(row_text() + " is longer than /Columns; cut");
      if (!append_row(rows_.current())) break;
      rows_.accept_row();
      continue;
    }
    if (outcome == RowOutcome::Truncated) {
      warnings_.add("CCITT fax data ends inside row " + std::to_string(image_.height + 1));
      if (rows_.codes_in_row() > 0) (void)append_row(rows_.current());
      break;
    }
    ++damaged;
    const bool resumable = params_.k >= 0 && (params_.end_of_line || seen_end_of_line_);
    if (resumable && damaged <= params_.damaged_rows_before_error && seek_end_of_line()) {
      warnings_.add(row_text() + " is damaged (" + damage_text(rows_.damage()) + "); the row above was repeated");
      // The row above stands in for the damaged one and stays the reference.
      if (!append_row(rows_.reference())) break;
      continue;
    }
    warnings_.add(row_text() + " is damaged (" + damage_text(rows_.damage()) + "); decoding stopped");
    break;
  }
  if (over_limit_) return base::err(ImageError::over_limit(kCodec, "the image is over the pixel budget"));
  if (params_.rows > 0 && image_.height < params_.rows && image_.height > 0)
    warnings_.add("CCITT fax data gave " + std::to_string(image_.height) + " of " + std::to_string(params_.rows) +
                  " rows");
  if (image_.height == 0) {
    auto texts = warnings_.take();
    return base::err(ImageError::corrupt(kCodec, texts.empty() ? "no rows" : texts.front()));
  }
  return CcittImage{std::move(image_), warnings_.take()};
}

}  // namespace

base::Result<CcittImage, ImageError> decode_ccitt(base::ByteSpan data, const CcittParams& params,
                                                  const Limits& limits) {
  if (params.columns == 0) return base::err(ImageError::corrupt(kCodec, "/Columns is 0"));
  if (!buffer_size(params.columns, 1, 1, limits))
    return base::err(ImageError::over_limit(kCodec, "/Columns is over the pixel budget"));
  return detail::without_exceptions(kCodec, [&] { return FaxDecoder(data, params, limits).run(); });
}

}  // namespace vl::imaging
