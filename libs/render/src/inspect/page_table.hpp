// The page table of an opened document, from the content interpreter's
// parse, which also renders the pages: what is listed is what can be drawn.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "interp/document.hpp"
#include "render/inspect/open_document.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::render::inspect {

// Parses the bytes with the password (empty when none), or takes file
// when given (the same bytes loaded as the parse loads them). Failures are
// the open errors of an unreadable file or of its encryption.
base::Result<std::shared_ptr<const interp::Document>, OpenError> parse_for_pages(
    FileBytes bytes, std::optional<std::string_view> password, const cos::Document* file);

// "1.7", "2.0", ...: the header version when it has exactly two digits,
// else the version as read.
std::string pdf_version(const interp::Document& document);

// One entry per page in order, labelled with its number from 1, for the
// first `listed` pages (a summary's; the count of all is the document's
// page_count()). Only the first `framed` pages get their geometry read; the
// others are listed with a default PageGeometry (for a summary that shows
// the first page's size). A framed page whose frame cannot be read ends
// the table before it.
std::vector<PageGeometry> page_table(const interp::Document& document,
                                     std::size_t framed = std::numeric_limits<std::size_t>::max(),
                                     std::size_t listed = std::numeric_limits<std::size_t>::max());

}  // namespace vl::render::inspect
