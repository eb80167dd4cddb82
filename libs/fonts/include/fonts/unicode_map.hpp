// The Unicode side of a font: its ToUnicode CMap (single mappings and
// ranges) and, for simple fonts, the text of each code from its encoding.
// Built once while the font loads, then only read: safe to share between
// threads after build_index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/bf_range.hpp"

namespace vl::fonts {

// One piece of the sweep over all ranges: codes from start up to the next
// segment's start map through range (an index into UnicodeMap::ranges).
struct Segment {
  std::uint64_t start = 0;
  std::optional<std::uint32_t> range;
};

struct SingleMapping {
  std::uint32_t order = 0;
  std::string text;
};

class UnicodeMap {
 public:
  UnicodeMap() = default;

  // Adds a single mapping (cost 1 of budget). A code defined again replaces
  // the earlier text and order. order counts definitions (saturating); false,
  // with nothing added, when the budget cannot pay.
  bool add_single(std::uint32_t& budget, std::uint32_t& order, std::uint32_t code, std::string text);
  // Adds a range (cost 2 of budget). Ranges must have first_code < last_code
  // and span at most kMaxBfRangeSpan codes; others are ignored (true).
  bool add_range(std::uint32_t& budget, std::uint32_t& order, std::uint32_t first_code, std::uint32_t last_code,
                 std::vector<std::uint16_t> destination);
  // Builds the lookup index; run once after the ToUnicode CMap was read.
  void build_index();

  // Text of a code: the later-defined of its single mapping and its range,
  // else the encoding text, else none.
  std::optional<std::string> to_unicode(std::uint32_t code) const;
  // The latest-defined range covering the code (after build_index).
  const BfRange* range_for(std::uint32_t code) const;

  // Encoding side of simple fonts (consulted only where ToUnicode is silent).
  void set_encoding_text(std::uint32_t code, std::string text);
  void remove_encoding_text(std::uint32_t code);

  const std::vector<BfRange>& ranges() const { return ranges_; }
  const std::vector<Segment>& segments() const { return segments_; }
  const std::unordered_map<std::uint32_t, std::string>& encoding_text() const { return encoding_text_; }
  const std::unordered_map<std::uint32_t, SingleMapping>& singles() const { return singles_; }

 private:
  bool has_single_bit(std::uint32_t code) const;

  std::vector<BfRange> ranges_;
  std::vector<Segment> segments_;
  // Entry c: index of the range mapping code c (< 0x10000), or kNoRange.
  std::vector<std::uint32_t> range_table_;
  // Bit c: code c (< 0x10000) has a single mapping.
  std::vector<std::uint64_t> single_bits_;
  std::unordered_map<std::uint32_t, std::string> encoding_text_;
  std::unordered_map<std::uint32_t, SingleMapping> singles_;
};

}  // namespace vl::fonts
