// The content-stream reader behind content::parse, with what a read cost.
#pragma once

#include <cstddef>

#include "base/bytes.hpp"
#include "content/content.hpp"

namespace vl::content::detail {

struct ReadOutcome {
  Content content;
  // Bytes scanned by operand reads that failed: the work the reader spends
  // on broken operands, bounded by the retry budget of content/limits.hpp.
  std::size_t failed_scan = 0;
};

ReadOutcome read(base::ByteSpan data);

// Fills an operation list from the reader, operands located, not built.
class ListBuilder {
 public:
  static ReadOutcome read(base::ByteSpan data);
};

}  // namespace vl::content::detail
