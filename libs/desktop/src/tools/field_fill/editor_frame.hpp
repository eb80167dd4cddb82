// The in-place editor drawn over its widget once a frame: the text box of
// a text field (with the calendar of a date field), the list of choices of
// a drop-down list or list box; what the user did with it this frame.
#pragma once

#include <optional>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "inline_editor.hpp"

namespace vl::desktop::forms_ui {

enum class EditorStep : std::uint8_t { Stay, Commit, Close, Next, Previous };

struct EditorOutcome {
  EditorStep step = EditorStep::Stay;
  // A choice made in a single-choice list: filled at once.
  std::optional<engine::Edit> edit;
};

// Where the editor is drawn and what its popups covered in the last
// frame, for the focus and click rules.
struct EditorPlace {
  canvas::Rect widget{};  // the widget's rectangle on the screen
  float zoom = 1;         // screen points per page point
  engine::DocumentId document = 0;
  YearMonth today;
  std::uint32_t today_day = 1;
};
struct EditorPopups {
  std::optional<canvas::Rect> picker;
  std::optional<canvas::Rect> choices;
};

EditorOutcome editor_frame(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                           const forms::Field& field, const EditorPlace& place, EditorPopups& popups);

}  // namespace vl::desktop::forms_ui
