// DocMDP certification as signing and verification read it.
#pragma once

#include <optional>

#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::sign::pdf::detail {

// The /P of the signature dictionary's first DocMDP reference, 2 when it
// has none or no integer, clamped to 1..3; none when it certifies nothing.
std::optional<int> docmdp_permission(const cos::Document& document, const cos::Dictionary& signature);
// The permission of the signature the catalog's /Perms /DocMDP names.
std::optional<int> certification_level(const cos::Document& document);

}  // namespace vl::sign::pdf::detail
