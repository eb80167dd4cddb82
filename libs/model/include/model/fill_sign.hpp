// Whether a stored annotation was made by the fill-and-sign tool: the one
// test of the comment list and the inspection.
#pragma once

#include "cos/dictionary.hpp"
#include "model/object_lookup.hpp"

namespace vl::model {

// True when, in this order: VLFillSign (a reference followed) is true; or
// a FreeText is a typewriter (IT FreeTextTypeWriter); or a Stamp's Name is
// VLCheck, VLCross, VLDot, VLLine or VLTypedSignature; or a Stamp named
// VLCustomSignature or VLCustomInitials has VLPictureImage (followed) true;
// or an Ink's Subj (followed; a text string or a name, trimmed of NULs and
// then white space) is "Signature". Subtype, IT and Name count only as names
// written in the dictionary itself.
bool is_fill_sign_item(const cos::Dictionary& annotation, const ObjectLookup& lookup);

}  // namespace vl::model
