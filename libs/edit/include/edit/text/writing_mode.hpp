// Whether a font writes vertically: only a composite font can, through the
// CMap its /Encoding names or embeds, possibly through a chain of CMaps
// that use one another. The walk is bounded, since fonts come from
// untrusted files.
#pragma once

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"

namespace vl::edit::text {

// At most 8 CMaps on the chain ("the text encoding is nested too deeply"),
// each decoded within 8 MiB ("the text encoding cannot be decoded within
// its size limit"); "the text encoding is cyclic", "the text writing mode
// is invalid", "the text encoding is invalid".
base::Result<bool, Error> is_vertical_font(const cos::Document& document, const cos::Dictionary& font);

}  // namespace vl::edit::text
