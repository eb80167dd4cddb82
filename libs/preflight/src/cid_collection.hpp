// Whether a composite font's CIDFont names the character collection its
// embedded CMap names: the same /Registry and /Ordering, and a /Supplement
// no greater than the CMap's.
#pragma once

#include <optional>

#include "cos/document.hpp"

namespace vl::preflight::detail {

struct CollectionMismatch {
  // The /CIDSystemInfo the CIDFont should carry, when the two differ only
  // in ways that are safe to mend (a registry or ordering spelled in other
  // letter case, a supplement above the CMap's) and the CIDFont can be
  // written; none when the file must stay as it is.
  std::optional<cos::Dictionary> mended;
};

// None when font is no Type0 font with an embedded CMap, or when its
// CIDFont and CMap agree.
std::optional<CollectionMismatch> collection_mismatch(const cos::Document& document, const cos::Dictionary& font);

// The finding's text for font.
std::string collection_message(const cos::Dictionary& font);

}  // namespace vl::preflight::detail
