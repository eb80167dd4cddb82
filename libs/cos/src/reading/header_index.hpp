// The object-header index of one file: every "N G obj" header that the
// cross-reference repair or the object-header search can find, collected in
// one pass over the bytes and kept for the file's life, so that repeated
// searches never rescan the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::cos::detail {

// A header found by the repair scan.
struct ObjectHeader {
  std::uint64_t position = 0;
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
};

// A header the search for one object number can find: its number written
// canonically and followed by one space, at the file's start or after white
// space. body is the position just after its obj keyword.
struct SearchHeader {
  std::uint32_t number = 0;
  std::uint64_t position = 0;
  std::uint64_t body = 0;
};

struct HeaderScan {
  // In file order, repeats included; the scan resumes after each obj.
  std::vector<ObjectHeader> repair_headers;
  // Sorted by number, then position.
  std::vector<SearchHeader> search_headers;
};

// The document's warning when the object-header search ran out of budget.
inline constexpr std::string_view kHeaderSearchBudgetSpent =
    "object-header search stopped: its work budget for this file is spent";

// One pass over data; linear in its size, even for crafted runs of comments
// and white space that a naive rescan would cross once per candidate. The
// data of streams is passed over: header text there is no object.
HeaderScan scan_headers(base::ByteSpan data);

// Shared by a document and its copies (they share the file bytes). Each part
// is built once, on first use, by the first thread that needs it.
class HeaderIndexSlot {
 public:
  using FileBytes = base::SharedBytes;

  const HeaderScan& scan(const FileBytes& data);
  // The position of the last header of number whose object parses (with
  // stream lengths found by "endstream"), or none. The winners of all
  // numbers are settled together under one work budget proportional to the
  // file size, in ascending number order, so the answer never depends on
  // which numbers were asked first or from which thread.
  std::optional<std::uint64_t> search_winner(const FileBytes& data, std::uint32_t number);
  // Whether the search ran out of budget, leaving later numbers unsettled.
  bool search_exhausted() const { return search_exhausted_; }

 private:
  std::once_flag scan_once_;
  HeaderScan scan_;
  std::once_flag winners_once_;
  std::vector<std::pair<std::uint32_t, std::uint64_t>> winners_;  // sorted by number
  std::atomic<bool> search_exhausted_ = false;
};

}  // namespace vl::cos::detail
