/*
 * Hands out a nested dictionary as a separate copy, so that changing it leaves the document alone
 * until written back.
 */
#include "dictionary_copy.hpp"

#include "cos/resolve.hpp"

namespace vl::edit::detail {

cos::Dictionary dictionary_copy(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Resolved<cos::Dictionary> found = cos::dictionary(document, cos::Resolved<cos::Dictionary>(dict), key);
  return found ? *found : cos::Dictionary();
}

}  // namespace vl::edit::detail
