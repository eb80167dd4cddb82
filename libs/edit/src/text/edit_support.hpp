// What the paragraph edit and the line replacement share: the standard
// fallback font's name, the removal of text drawn over the edited text,
// and storing the rewritten page.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "edit/error.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/splice.hpp"
#include "page_content.hpp"

namespace vl::edit::text::detail {

// "VLEd" and the base font without hyphens (VLEdTimesBoldItalic).
std::string standard_resource_name(std::string_view base_font);
// Sets the standard font (WinAnsi) in fonts under its standard resource
// name as an object of its own, which font lists and checkers expect of a
// page's fonts; an entry already referring to that font is kept, so
// repeated edits add no copies.
base::Status<Error> set_standard_font(cos::Document& document, cos::Dictionary& fonts, std::string_view base_font);

// More than half of the smaller box covered.
bool half_overlap(const cos::Rect& a, const cos::Rect& b);
// The text-showing operations of every line more than half covered by one
// of the boxes.
std::set<std::size_t> lines_to_remove(const std::vector<TextLine>& lines, const std::vector<cos::Rect>& boxes);

// Splices the page's joined content, stores what changed and writes the
// page's /Contents, and its /Resources when given.
base::Status<Error> write_page(cos::Document& document, const PageContent& content, const SpliceDecision& decision,
                               std::optional<cos::Dictionary> resources);

}  // namespace vl::edit::text::detail
