// One source page as the form XObject the sheets of a print job draw: its
// content (unless only form fields print) and the appearances of the
// annotations the content mode prints.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "content/matrix.hpp"
#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "model/page.hpp"
#include "print/error.hpp"
#include "print/settings.hpp"

namespace vl::print::detail {

// The page's form, added to document (the copy the job is built on).
base::Result<cos::ObjectId, Error> import_page(cos::Document& document, const model::Page& page, std::uint64_t index,
                                               Content content);

// The decoded streams of /Contents, each followed by a line feed; streams
// that fail to decode are left out. Invalid "page {n} is too large to
// print" (n = index + 1) past kMaxPageContentBytes in total.
base::Result<base::ByteVec, Error> page_content(const cos::Document& document, const cos::Dictionary& page,
                                                std::uint64_t index);

// Print flag set, Hidden clear, and a subtype the mode draws.
bool annotation_printed(const cos::Document& document, const cos::Dictionary& annotation, Content content);

// The normal appearance (the state /AS names when there are states), when
// it is stored as an indirect object.
std::optional<cos::ObjectId> appearance_stream(const cos::Document& document, const cos::Dictionary& annotation);

// The matrix stretching the appearance's transformed box onto rect; none
// for an unusable /BBox or a box without area.
std::optional<content::Matrix> appearance_matrix(const cos::Document& document, const cos::Dictionary& appearance,
                                                 const cos::Rect& rect);

}  // namespace vl::print::detail
