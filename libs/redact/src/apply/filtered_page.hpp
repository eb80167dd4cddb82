// Storing what the content filter made of a page: the changed streams as
// new objects, the new XObjects named, the ones no longer drawn dropped,
// the page's copies of its old look removed and its structure cleaned.
#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "redact/apply.hpp"
#include "redact/error.hpp"
#include "redact/interp/filter.hpp"
#include "redact/stats.hpp"

namespace vl::redact::detail {

// resources is the copy the filter ran with. Writes nothing when no stream
// changed and no XObject was made; whether the page was written. The
// structure elements cleaned are added to stats.
base::Result<bool, RedactError> store_filtered_page(cos::Document& document, const model::Page& page,
                                                    std::uint64_t index, const PageContent& before,
                                                    cos::Dictionary resources, interp::FilterOutput& output,
                                                    RedactionStats& stats);

// A page under a mark over all of it whose content cannot be read: its
// content and resources go as a whole (the overlay is drawn afterwards).
base::Status<RedactError> clear_page(cos::Document& document, const model::Page& page);

// The page's /Resources as a copy; empty when missing or not a dictionary.
cos::Dictionary page_resources(const cos::Document& document, const cos::Dictionary& page);

}  // namespace vl::redact::detail
