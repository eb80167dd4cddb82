// The kind of one filter of a stream's /Filter chain, and its parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"

namespace vl::filters {

class Filter {
 public:
  enum class Kind { Flate, Lzw, AsciiHex, Ascii85, RunLength, Dct, Jpx, Jbig2, CcittFax, Crypt, Other };

  // Full names and abbreviations match exactly (one leading '/' allowed);
  // anything else is Other holding the name. Never fails.
  static Filter from_name(base::ByteSpan name);
  static Filter from_name(std::string_view name) { return from_name(base::as_bytes(name)); }

  Kind kind() const { return kind_; }
  // The full name ("FlateDecode" even when made from "Fl"); Other's own name.
  std::string name() const;
  // Flate, LZW, ASCIIHex, ASCII85 and RunLength are decoded here.
  bool is_decodable() const;

  bool operator==(const Filter&) const = default;

 private:
  Filter(Kind kind, std::string other) : kind_(kind), other_(std::move(other)) {}
  Kind kind_;
  std::string other_;
};

// /DecodeParms values; the object model supplies the defaults.
struct DecodeParams {
  std::int64_t predictor = 1;
  std::int64_t colors = 1;
  std::int64_t bits_per_component = 8;
  std::int64_t columns = 1;
  std::int64_t early_change = 1;

  bool operator==(const DecodeParams&) const = default;
};

using Chain = std::vector<std::pair<Filter, DecodeParams>>;

}  // namespace vl::filters
