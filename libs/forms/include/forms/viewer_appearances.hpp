// The appearances a viewer makes for itself as it draws a form: text,
// combo and list widgets that have no normal appearance, or every one when
// the form asks for new ones (/NeedAppearances true), show their field's
// value. The document keeps what it stores; only a copy for drawing gets
// them.
#pragma once

#include <optional>
#include <span>

#include "cos/document.hpp"
#include "model/page_index.hpp"

namespace vl::forms {

// A copy of the document in which each such widget on a page, not hidden,
// shows its field's value as filling the field in draws it (the recognised
// format applied, no script run); none when no widget needs one (and then
// no copy is made). A widget whose appearance cannot be built keeps the
// one it has, as do those of a value over limits::kMaxViewerValueBytes and
// every widget past limits::kMaxViewerAppearances.
std::optional<cos::Document> with_viewer_appearances(const cos::Document& document);
// The same for the widgets on the given pages alone, for drawing those
// pages: the rest of the page tree is not read, and the limit on the number
// of appearances counts only theirs.
std::optional<cos::Document> with_viewer_appearances(const cos::Document& document,
                                                     std::span<const cos::ObjectId> pages);
// The same as the whole document's, over every page in page order and the
// pages' /Annots entries a walk of the tree took on its way
// (model::PageIndex::annotations): neither the tree nor a page object is
// read again.
std::optional<cos::Document> with_viewer_appearances_walked(const cos::Document& document,
                                                            std::span<const cos::ObjectId> pages,
                                                            std::span<const model::PageAnnotations> annotations);

}  // namespace vl::forms
