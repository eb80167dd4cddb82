// Whether a stored annotation was made by the fill-and-sign tool.
#pragma once

#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::annot {

// True when, in this order: VLFillSign (a reference followed) is true; or
// a FreeText is a typewriter (IT FreeTextTypeWriter); or a Stamp's Name is
// VLCheck, VLCross, VLDot, VLLine or VLTypedSignature; or a Stamp named
// VLCustomSignature or VLCustomInitials has VLPictureImage (followed) true;
// or an Ink's Subj, read with read_text (so trimmed), is "Signature". Subtype, IT and Name count only as
// names written in the dictionary itself. Never fails.
bool is_fill_sign_item(const cos::Document& document, const cos::Dictionary& annotation);

}  // namespace vl::annot
