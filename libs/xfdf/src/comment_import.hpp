// Comments of an XFDF or FDF file added to a document: same /NM on a page
// replaces, replies linked at the end. A file with more than kMaxComments
// comments is refused (TooManyEntries).
#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "xfdf/error.hpp"
#include "xml_tree.hpp"

namespace vl::xfdf::detail {

base::Result<std::uint64_t, Error> import_xfdf_comments(const xmlNode* annots, cos::Document& document);
base::Result<std::uint64_t, Error> import_fdf_comments(const cos::Document& fdf, const cos::Dictionary& fdf_dict,
                                                       cos::Document& document);

// The annotation an XFDF element describes on a page; none without a
// usable rect.
std::optional<cos::Dictionary> annotation_from_element(const xmlNode* element, std::string_view subtype,
                                                       cos::ObjectId page);

}  // namespace vl::xfdf::detail
