/*
 * Reads CMap programs into tables: code space and CID ranges for an encoding, code-to-text entries
 * for a ToUnicode map. An outer loop skips tokens until a begin keyword, then a block reader takes
 * tuples from the same tokenizer until the end keyword, so both share one position in the data.
 * Malformed entries are mostly passed over and reading goes on. The ToUnicode side also carries a
 * budget, and stops early once the map refuses an entry.
 */
#include "fonts/cmap.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "cmap_tokenizer.hpp"
#include "fonts/limits.hpp"

namespace vl::fonts::cmap {

namespace {

bool is_hex(const Token& t) { return t.kind == TokenKind::HexString; }

// Number of codes from lo to hi (hi >= lo).
std::uint64_t span(std::uint32_t lo, std::uint32_t hi) { return std::uint64_t{hi} - lo + 1; }

void read_code_space_block(Tokenizer& tokenizer, EncodingCMap& out) {
  while (auto pair = read_tuple(tokenizer, 2, "endcodespacerange")) {
    auto& [low, high, unused] = *pair;
    if (!is_hex(low) || !is_hex(high) || low.bytes.size() != high.bytes.size()) continue;
    // Past the limit the block is still read to its end keyword, so that the outer loop resumes
    // after it and not among its operands.
    if (out.code_space_ranges.size() >= kMaxCodeSpaceRanges) continue;
    // Taken before the moves below, which leave the size of low.bytes unspecified.
    const std::size_t length = low.bytes.size();
    out.code_space_ranges.push_back({std::move(low.bytes), std::move(high.bytes), length});
  }
}

void read_cid_range_block(Tokenizer& tokenizer, EncodingCMap& out) {
  while (auto triple = read_tuple(tokenizer, 3, "endcidrange")) {
    const auto& [first, last, cid] = *triple;
    const auto first_cid = token_number(cid);
    if (!is_hex(first) || !is_hex(last) || !first_cid) continue;
    if (out.cid_ranges.size() >= kMaxCidRanges) continue;
    out.cid_ranges.push_back({code_value(first.bytes), code_value(last.bytes), *first_cid});
  }
}

void read_cid_char_block(Tokenizer& tokenizer, EncodingCMap& out) {
  while (auto pair = read_tuple(tokenizer, 2, "endcidchar")) {
    const auto& [code, cid, unused] = *pair;
    const auto number = token_number(cid);
    if (!is_hex(code) || !number) continue;
    if (out.cid_ranges.size() >= kMaxCidRanges) continue;
    // A single character is stored as a range of one code, so it counts towards the same limit as
    // the ranges.
    const std::uint32_t value = code_value(code.bytes);
    out.cid_ranges.push_back({value, value, *number});
  }
}

// Reading of one ToUnicode CMap: the budget and order counter of the map
// being filled. Each step answers false once the reading must stop (budget
// spent or data ended).
class ToUnicodeReader {
 public:
  ToUnicodeReader(base::ByteSpan data, UnicodeMap& map) : tokenizer_(data), map_(map) {}

  void run() {
    while (auto token = tokenizer_.next_token()) {
      bool go_on = true;
      if (token->is_word("beginbfchar")) {
        go_on = read_bfchar_block();
      } else if (token->is_word("beginbfrange")) {
        go_on = read_bfrange_block();
      }
      if (!go_on) break;
    }
    // Runs after an early stop too, so the entries read up to then are indexed.
    map_.build_index();
  }

 private:
  bool add_single(std::uint32_t code, const Token& destination) {
    return map_.add_single(budget_, order_, code, utf16_text(destination.bytes));
  }

  bool read_bfchar_block() {
    while (auto pair = read_tuple(tokenizer_, 2, "endbfchar")) {
      const auto& [code, destination, unused] = *pair;
      if (!is_hex(code) || !is_hex(destination)) continue;
      if (!add_single(code_value(code.bytes), destination)) return false;
    }
    return true;
  }

  bool read_bfrange_block() {
    while (auto triple = read_tuple(tokenizer_, 3, "endbfrange")) {
      const auto& [low, high, destination] = *triple;
      // A damaged code ends the block; the reading goes on after it.
      if (!is_hex(low) || !is_hex(high)) return true;
      const std::uint32_t lo = code_value(low.bytes);
      const std::uint32_t hi = code_value(high.bytes);
      if (destination.kind == TokenKind::ArrayStart) {
        // An array is read even when hi is below lo, because its elements have to be consumed up
        // to the closing bracket before the next triple can be read.
        if (!read_bfrange_array(lo, hi)) return false;
      } else if (is_hex(destination) && hi >= lo && span(lo, hi) <= kMaxBfRangeSpan) {
        // A range of one code is added as a single entry; a longer one is handed over whole, with
        // its destination as UTF-16 units.
        const bool paid = lo == hi ? add_single(lo, destination)
                                   : map_.add_range(budget_, order_, lo, hi, utf16_units(destination.bytes));
        if (!paid) return false;
      }
    }
    return true;
  }

  // Hands the codes lo..hi to the array's elements in turn.
  bool read_bfrange_array(std::uint32_t lo, std::uint32_t hi) {
    std::uint64_t code = lo;
    // 64 bits wide because hi may be 0xFFFFFFFF, whose successor would wrap to 0 in 32 bits. A
    // reversed range gives end equal to code, so nothing is mapped.
    const std::uint64_t end = hi >= lo ? std::uint64_t{hi} + 1 : lo;
    while (auto element = tokenizer_.next_token()) {
      if (element->kind == TokenKind::ArrayEnd) return true;
      // Surplus elements are dropped, but reading goes on to the closing bracket.
      if (code >= end) continue;
      if (is_hex(*element) && !add_single(static_cast<std::uint32_t>(code), *element)) return false;
      // An element that is no hex string still uses up its code: from code 5, <0041> /x <0043>
      // maps 5 to A and 7 to C and leaves 6 unmapped.
      ++code;
    }
    return false;  // the data ended inside the array
  }

  Tokenizer tokenizer_;
  UnicodeMap& map_;
  // A reader serves one call of read_to_unicode, so the budget starts afresh with each CMap and is
  // shared by all its blocks.
  std::uint32_t budget_ = kToUnicodeBudget;
  std::uint32_t order_ = 0;
};

}  // namespace

EncodingCMap read_encoding_cmap(base::ByteSpan data) {
  EncodingCMap out;
  Tokenizer tokenizer(data);
  while (auto token = tokenizer.next_token()) {
    if (token->is_word("begincodespacerange")) {
      read_code_space_block(tokenizer, out);
    } else if (token->is_word("begincidrange")) {
      read_cid_range_block(tokenizer, out);
    } else if (token->is_word("begincidchar")) {
      read_cid_char_block(tokenizer, out);
    }
  }
  // Shorter codes come first; the stable sort keeps ranges of equal length in the order of the
  // data.
  std::stable_sort(out.code_space_ranges.begin(), out.code_space_ranges.end(),
                   [](const CodeSpaceRange& a, const CodeSpaceRange& b) { return a.length < b.length; });
  return out;
}

void read_to_unicode(base::ByteSpan data, UnicodeMap& map) { ToUnicodeReader(data, map).run(); }

// Reads the bytes high byte first. No bytes give 0, and of more than four just the last four
// count: 01 02 03 04 05 gives 0x02030405.
std::uint32_t code_value(base::ByteSpan bytes) {
  std::uint32_t value = 0;
  for (std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

std::vector<std::uint16_t> utf16_units(base::ByteSpan bytes) {
  std::vector<std::uint16_t> units;
  units.reserve((bytes.size() + 1) / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    // An odd last byte becomes the high half of a unit: 00 41 42 gives 0x0041 and 0x4200.
    const std::uint16_t low = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    units.push_back(static_cast<std::uint16_t>(bytes[i] << 8 | low));
  }
  return units;
}

std::string utf16_text(base::ByteSpan bytes) { return base::utf8::from_utf16(utf16_units(bytes)); }

}  // namespace vl::fonts::cmap
