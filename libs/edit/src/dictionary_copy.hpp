// Reading a dictionary entry to change and write back.
#pragma once

#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::edit::detail {

// The dictionary under key (a reference followed) as a copy; empty when
// absent or of another kind.
cos::Dictionary dictionary_copy(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key);

}  // namespace vl::edit::detail
