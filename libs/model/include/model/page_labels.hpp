// Reading the catalog's /PageLabels number tree: the label ranges a file
// states, for the inspection and for label editing alike. The read is bounded
// in work, depth and reference chains; what it passes over it reports as
// warnings, and only an exhausted bound, a cycle or an oversized prefix fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/object.hpp"
#include "model/object_lookup.hpp"

namespace vl::model {

struct PageLabelRange {
  std::uint64_t start = 0;  // the range's first page (0-based)
  std::string prefix;       // the file's text as UTF-8, at most kPageLabelCap bytes
  char style = 0;           // 'D', 'R', 'r', 'A' or 'a'; 0 for the prefix alone
  std::uint32_t first = 1;  // 1..2^31-1
};

struct PageLabelRead {
  std::vector<PageLabelRange> ranges;  // sorted by start, no start twice
  std::vector<std::string> warnings;   // lower-case sentences without a full stop
};

// The ranges under tree (the /PageLabels value). In number-tree order a
// node's /Nums come before its kids; of two ranges with one start the later
// wins. A reference to nothing reads as Null and is passed over with a
// warning, as is a /St outside 1..2^31-1 (the range starts at 1). Fails
// with the message "a number tree reference is cyclic or too deeply nested"
// (a node reached twice, a node too deep, a reference chain in a cycle or
// too long), "the number tree has too many entries", "a raw prefix exceeds
// 2050 bytes" or "a decoded prefix exceeds 1024 UTF-8 bytes".
base::Result<PageLabelRead, std::string> read_page_labels(const cos::Object& tree, const ObjectLookup& lookup);

}  // namespace vl::model
