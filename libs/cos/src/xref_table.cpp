/*
 * Hands each entry of an older table to add, by number.
 */
#include "cos/xref_table.hpp"

namespace vl::cos {

void XrefTable::add_missing(const XrefTable& older) {
  for (const auto& [number, entry] : older) add(number, entry);
}

}  // namespace vl::cos
