// The calendar under a date field's text box: a month with "‹" and "›" to
// step it and a grid of its days; a day picked gives its date written in
// the field's pattern.
#pragma once

#include <optional>
#include <string>

#include "editor_frame.hpp"

namespace vl::desktop::forms_ui {

// The picked day's text, when one was picked this frame.
std::optional<std::string> date_picker(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                                       const std::string& pattern, const EditorPlace& place, EditorPopups& popups);

}  // namespace vl::desktop::forms_ui
