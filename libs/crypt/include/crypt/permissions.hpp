// The permission questions that the rest of the system asks of an opened
// document. Plain value.
#pragma once

#include <cstdint>

namespace vl::crypt {

struct Permissions {
  std::uint32_t bits = 0xFFFFFFFF;  // the /P value
  bool full_access = false;         // opened with the owner password, or new security
  // The security handler's revision. Revision 2 defines bits 3 to 6 only;
  // its files set the others, so they grant nothing there.
  std::uint32_t revision = 3;

  // True with full access, else whether PDF permission bit n (1-based, bit 1
  // the least significant) is set.
  bool allows(int n) const;

  bool can_print() const { return allows(3); }
  bool can_modify() const { return allows(4); }
  bool can_copy() const { return allows(5); }
  bool can_annotate() const { return allows(6); }
  bool can_fill_forms() const { return (revision >= 3 && allows(9)) || allows(6); }
  bool can_extract_for_accessibility() const { return revision >= 3 ? allows(10) : allows(5); }
  bool can_assemble() const { return (revision >= 3 && allows(11)) || allows(4); }
  bool can_print_high_quality() const { return revision >= 3 ? allows(12) : allows(3); }

  bool operator==(const Permissions&) const = default;
};

}  // namespace vl::crypt
