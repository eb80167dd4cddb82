/*
 * Tests one permission bit, counting from 1; full access grants every number.
 */
#include "crypt/permissions.hpp"

namespace vl::crypt {

bool Permissions::allows(int n) const {
  if (full_access) return true;
  if (n < 1 || n > 32) return false;
  return (bits >> (n - 1)) & 1U;
}

}  // namespace vl::crypt
