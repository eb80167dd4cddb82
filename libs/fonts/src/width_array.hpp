// The /W array of a CIDFont: widths of single CIDs and of CID ranges.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::fonts::detail {

// Reads "c [w1 w2 ...]" and "c_first c_last w" entries; stops at the first
// entry whose CID is not a number or that has no next element, keeping what
// was read. A later width for the same CID replaces an earlier one.
void read_width_array(const cos::Document& document, const cos::Object::Array& array,
                      std::unordered_map<std::uint32_t, double>& cid_widths, std::vector<WidthRange>& width_ranges);

}  // namespace vl::fonts::detail
