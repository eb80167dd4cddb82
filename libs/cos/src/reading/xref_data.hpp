// The cross-reference data the loader reads before the document exists:
// the whole chain, or one section.
#pragma once

#include <cstdint>
#include <vector>

#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::cos {

// (trailer, map, section list) as read from the file's cross-reference chain.
struct XrefChain {
  Dictionary trailer;
  XrefTable map;
  std::vector<XrefOffset> sections;  // oldest first
  // What the file's offsets count from: 0, or the header's position when
  // the newest section was found relative to the header.
  std::uint64_t offset_base = 0;
};

// The dictionary of one cross-reference section and whether it was a stream.
struct XrefSectionInfo {
  Dictionary trailer;
  bool is_stream = false;
};

}  // namespace vl::cos
