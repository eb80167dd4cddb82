// The dates a save stamps, kept in step on both sides of the document's
// metadata.
#pragma once

#include "cos/document.hpp"
#include "cos/save_options.hpp"

namespace vl::engine::detail {

// options for saving document: when the save stamps /ModDate and the
// document has an XMP packet that reads, the packet goes along with
// xmp:ModifyDate and xmp:MetadataDate set to the same instant, so that the
// information dictionary and the metadata never disagree about it.
cos::SaveOptions with_metadata_dates(cos::SaveOptions options, const cos::Document& document);

}  // namespace vl::engine::detail
