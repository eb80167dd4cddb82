// The edits of what pages draw: headers and footers, watermarks,
// backgrounds and their removal, and the text and images the program adds. They join engine::Edit (engine/edit.hpp)
// with their handlers, undo labels, scopes and permission rows; the page
// editing library does the work.
#pragma once

#include "edit/added.hpp"
#include "edit/decorations.hpp"
#include "edit/flatten.hpp"
#include "edit/header_footer.hpp"
#include "edit/watermark.hpp"
#include "engine/page_edits.hpp"

namespace vl::engine {

// "Add header & footer", or with update (the pages' old ones replaced)
// "Update header & footer". Date tokens show the context's day.
struct HeaderFooter {
  PageList pages;
  edit::HeaderFooterOptions options;
  bool update = false;
  bool operator==(const HeaderFooter&) const = default;
};

// "Add watermark" or "Update watermark".
struct Watermark {
  PageList pages;
  edit::WatermarkOptions options;
  bool update = false;
  bool operator==(const Watermark&) const = default;
};

// "Add background" or "Update background".
struct Background {
  PageList pages;
  edit::BackgroundOptions options;
  bool update = false;
  bool operator==(const Background&) const = default;
};

// "Remove header & footer", "Remove watermark" or "Remove background", on
// every page; refused with "there is nothing to remove" when no page
// carries one.
struct RemovePageDecoration {
  edit::DecorationKind kind = edit::DecorationKind::HeaderFooter;
  bool operator==(const RemovePageDecoration&) const = default;
};

// "Add text": a new text item on page `page`.
struct AddText {
  edit::added::AddedItem item{edit::added::TextItem{}};
  std::uint64_t page = 0;
  bool operator==(const AddText&) const = default;
};

// "Edit content": the item at `index` among the page's added items takes
// the new one's place (same kind only).
struct EditAddedItem {
  edit::added::AddedItem item{edit::added::TextItem{}};
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const EditAddedItem&) const = default;
};

// "Delete content".
struct DeleteAddedItem {
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const DeleteAddedItem&) const = default;
};

// "Flatten comments", "Flatten form fields" or, with both or neither,
// "Flatten": every page's chosen annotations drawn into its content. What
// cannot be drawn stays and is named in the document's warnings.
struct Flatten {
  bool comments = false;
  bool fields = false;
  bool operator==(const Flatten&) const = default;
};

// "Flatten Fill & Sign": the fill-and-sign marks of every page.
struct FlattenFillSign {
  bool operator==(const FlattenFillSign&) const = default;
};

}  // namespace vl::engine
