// The on-page paragraph editor: a text field laid over the paragraph in a
// standard family near its own font, its size at the page's scale and its
// colour on a fill that reads well; Escape discards, Ctrl+Enter or the
// loss of the keyboard commits, plain Enter breaks the line.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/widgets.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::edit_text {

enum class EditorOutcome : std::uint8_t { Keep, Discard, Commit };

struct EditorFrame {
  EditorOutcome outcome = EditorOutcome::Keep;
  // The commit came from the field losing the keyboard (not a key).
  bool lost_focus = false;
  // On a commit, "Edit text" when anything changed. The state stays in
  // place: the editor closes only once the edit is applied.
  std::optional<engine::EditParagraph> edit;
};

// The toolkit font the editor draws the style with at that size:
// monospace for Courier, semibold for bold, else proportional.
theme::Font editor_font(const TextStyle& style, float size);

// One frame of the editor over the state's paragraph on its placed page;
// the state's screen box, widths and font size follow the placement. A
// focus request waits while the primary button is down, so that taking
// the keyboard never ends a drag of the paragraph.
// `viewport` is the document canvas on the screen.
EditorFrame inline_editor(Widgets& widgets, TextEditState& state, const canvas::PagePlacement& placement,
                          const render::inspect::PageGeometry& geometry, const canvas::Rect& viewport);

}  // namespace vl::desktop::edit_text
