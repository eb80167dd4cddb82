// Whether a stored annotation was made by the fill-and-sign tool.
#pragma once

#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::annot {

// model::is_fill_sign_item over the document's objects: the one test the
// comment list and the inspection share. Never fails.
bool is_fill_sign_item(const cos::Document& document, const cos::Dictionary& annotation);

}  // namespace vl::annot
