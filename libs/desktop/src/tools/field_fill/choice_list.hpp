// The choices of a drop-down list or list box under its widget: its full
// name, the options in a scrolling list (narrowed by a search box when
// there are many), ticks and "Done" for a list that takes several.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "editor_frame.hpp"

namespace vl::desktop::forms_ui {

// Lists longer than this get a search box.
inline constexpr std::size_t kSearchFrom = 12;

// The indices of the options whose shown text holds the search, ignoring
// ASCII case; all of them for an empty search.
std::vector<std::size_t> matching_options(std::span<const forms::FieldOption> options, std::string_view search);

EditorOutcome choice_list(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                          const forms::Field& field, const EditorPlace& place, EditorPopups& popups);

}  // namespace vl::desktop::forms_ui
