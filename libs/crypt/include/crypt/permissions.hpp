// The permission questions that the rest of the system asks of an opened
// document. Plain value.
#pragma once

#include <cstdint>

namespace vl::crypt {

struct Permissions {
  std::uint32_t bits = 0xFFFFFFFF;  // the /P value
  bool full_access = false;         // opened with the owner password, or new security

  // True with full access, else whether PDF permission bit n (1-based, bit 1
  // the least significant) is set.
  bool allows(int n) const;

  bool can_print() const { return allows(3); }
  bool can_modify() const { return allows(4); }
  bool can_copy() const { return allows(5); }
  bool can_annotate() const { return allows(6); }
  bool can_fill_forms() const { return allows(9) || allows(6); }
  bool can_extract_for_accessibility() const { return allows(10); }
  bool can_assemble() const { return allows(11) || allows(4); }
  bool can_print_high_quality() const { return allows(12); }

  bool operator==(const Permissions&) const = default;
};

}  // namespace vl::crypt
