// The controls of Document Properties that edit how a viewer first shows
// the document: the Initial View tab's rows and the Advanced tab's Binding
// and Language rows, all over one pending initial-view record. Disabled,
// they show the record as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "organize/view.hpp"

namespace vl::desktop::dialogs {

// The closed combo's texts: "Page Only", "Bookmarks", "Pages Panel and
// Page", "Attachments", "Layers"; the layout's label ("Default" for none);
// "66.5%" for any percentage, else the zoom's label.
std::string navigation_closed_text(organize::view::PageMode mode);
std::string layout_text(organize::view::PageLayout layout);
std::string magnification_closed_text(const organize::view::Magnification& zoom);

// The language as typed: the trimmed text, none when nothing is left.
std::optional<std::string> typed_language(std::string_view text);

// The rows of the Initial View tab in a two-column table.
void initial_view_rows(Widgets& widgets, organize::view::InitialView& view, std::uint64_t page_count, bool enabled);
// The Binding and Language rows; `language` is the field's own text.
void binding_language_rows(Widgets& widgets, organize::view::InitialView& view, std::string& language, bool enabled,
                           const theme::Palette& palette);

}  // namespace vl::desktop::dialogs
