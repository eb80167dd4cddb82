// base::Shard: one of N parts of a batch of files, so that N processes (on
// one machine or many) share a folder without a scheduler. A file belongs
// to part 1 + FNV-1a-64(path bytes) mod N: the same on every machine and in
// every run, whatever order the files are listed in, as long as each is
// named by the same path text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::base {

// FNV-1a, 64 bits, over the bytes as they are.
std::uint64_t fnv1a_64(std::string_view bytes);

struct Shard {
  std::uint32_t index = 1;  // 1..count
  std::uint32_t count = 1;

  // "I/N" with 1 <= I <= N; else "bad shard {text} (expected I/N, 1 <= I <= N)".
  static Result<Shard, std::string> parse(std::string_view text);
  // The part of the batch the path belongs to is this one.
  bool holds(std::string_view path) const { return fnv1a_64(path) % count + 1 == index; }
  std::string text() const { return std::to_string(index) + "/" + std::to_string(count); }
  bool operator==(const Shard&) const = default;
};

}  // namespace vl::base
