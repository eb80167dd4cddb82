// Errors of the stream filters, with their display texts.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"

namespace vl::filters {

struct FilterError {
  enum class Kind { Corrupt, LimitExceeded, Unsupported };

  Kind kind = Kind::Corrupt;
  std::string filter;       // Corrupt: full name of the decoding filter
  std::string message;      // Corrupt: what was wrong
  std::uint64_t limit = 0;  // LimitExceeded: the caller's limit
  std::string name;         // Unsupported: the refused filter's name

  static FilterError corrupt(std::string filter, std::string message);
  static FilterError limit_exceeded(std::uint64_t limit);
  static FilterError unsupported(std::string name);

  // "{filter}: corrupt data: {message}", "decoded output exceeds the limit of
  // {limit} bytes" or "unsupported filter: {name}".
  std::string fmt() const;

  bool operator==(const FilterError&) const = default;
};

// One failed step of a chain: the error and the bytes produced before it.
struct FilterFailure {
  FilterError error;
  base::ByteVec partial;
};

}  // namespace vl::filters
