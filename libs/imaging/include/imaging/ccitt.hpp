// CCITT fax decoding (ITU-T T.4 Group 3 one- and two-dimensional, T.6
// Group 4) of /CCITTFaxDecode data, with the filter's parameters.
//
// Damage is survived where the data allows: a row with an invalid code is
// replaced by the row above when end-of-line codes let decoding resume,
// up to damaged_rows_before_error rows; otherwise decoding stops there and
// the rows decoded so far come back with a warning.
//
// A pure function of its arguments: safe to call from many threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_error.hpp"
#include "imaging/limits.hpp"
#include "imaging/sample_image.hpp"

namespace vl::imaging {

// /DecodeParms of /CCITTFaxDecode, with their PDF defaults.
struct CcittParams {
  std::int32_t k = 0;               // < 0: Group 4; 0: Group 3 1-D; > 0: Group 3 mixed 1-D/2-D
  bool end_of_line = false;         // end-of-line codes are present
  bool encoded_byte_align = false;  // each row starts on a byte boundary
  std::uint32_t columns = 1728;
  std::uint32_t rows = 0;    // 0: /Rows absent, decode until the data ends
  bool end_of_block = true;  // the data ends with EOFB (G4) or RTC (G3)
  bool black_is_1 = false;   // 1 bits are black; by default 0 bits are
  std::uint32_t damaged_rows_before_error = 0;
  // Without /Rows: the rows to make room for at the start (the image's
  // height), so a page-sized scan is not copied each time its rows grow.
  std::uint32_t expected_rows = 0;
};

struct CcittImage {
  BilevelImage image;  // columns wide; as many rows as were decoded
  std::vector<std::string> warnings;
};

// Fails only when not a single row could be decoded, or when /Columns is 0
// or over the pixel budget.
base::Result<CcittImage, ImageError> decode_ccitt(base::ByteSpan data, const CcittParams& params,
                                                  const Limits& limits = {});

}  // namespace vl::imaging
