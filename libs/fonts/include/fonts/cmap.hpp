// Reading of CMap texts: the embedded /Encoding CMap of a Type0 font (how
// string bytes split into codes and which CID each selects) and the
// /ToUnicode CMap of any font. Both readers are tolerant: malformed entries
// are dropped one by one, nothing fails, and work is bounded by the limits
// of fonts/limits.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "fonts/unicode_map.hpp"

namespace vl::fonts {

// Byte strings low and high of equal length: a code of that length lies in
// the range when each byte lies between the bytes of low and high.
struct CodeSpaceRange {
  base::ByteVec low;
  base::ByteVec high;
  std::size_t length = 0;
};

// Codes first_code..last_code select CIDs from first_cid on.
struct CidRange {
  std::uint32_t first_code = 0;
  std::uint32_t last_code = 0;
  std::uint32_t first_cid = 0;
};

namespace cmap {

struct EncodingCMap {
  // Sorted by ascending byte length; equal lengths keep file order.
  std::vector<CodeSpaceRange> code_space_ranges;
  // File order; the first range covering a code applies.
  std::vector<CidRange> cid_ranges;
};

// Reads codespacerange, cidrange and cidchar entries of decoded CMap bytes.
EncodingCMap read_encoding_cmap(base::ByteSpan data);

// Fills map from the bfchar and bfrange entries of decoded ToUnicode bytes,
// within kToUnicodeBudget, then builds the map's index.
void read_to_unicode(base::ByteSpan data, UnicodeMap& map);

// Big-endian value of the bytes; with more than four only the last four count.
std::uint32_t code_value(base::ByteSpan bytes);
// The bytes two at a time, high byte first; a final odd byte is the high
// byte of a unit whose low byte is 0.
std::vector<std::uint16_t> utf16_units(base::ByteSpan bytes);
// utf16_units decoded as UTF-16, unpaired surrogates as U+FFFD.
std::string utf16_text(base::ByteSpan bytes);

}  // namespace cmap
}  // namespace vl::fonts
