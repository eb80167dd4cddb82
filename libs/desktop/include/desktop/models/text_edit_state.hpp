// A paragraph of existing page text open for editing: its text, character
// style and paragraph settings, each as it was when editing began (or a
// change was last applied) and as the user has it now, and the "Edit
// text" edit built from the difference. Held by the document view, so
// that the on-page editor and the Tools panel's properties edit the same
// record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/doc_view.hpp"
#include "desktop/models/text_format.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "engine/content_edits.hpp"

namespace vl::desktop::edit_text {

// The character style, as "Format text" edits it.
using TextStyle = TextFormat;

// The paragraph-level settings: line spacing (a multiple of the size, 0:
// not set), character spacing (points), horizontal scale (percent).
struct ParagraphSettings {
  double line_spacing = 0;
  double char_spacing = 0;
  double horizontal_scale = 100;
  bool underline = false;
  bool operator==(const ParagraphSettings&) const = default;
};

struct TextEditState {
  std::string text;
  std::string initial_text;
  TextStyle style;
  TextStyle initial_style;
  ParagraphSettings settings;
  ParagraphSettings initial_settings;
  std::uint64_t page = 0;
  // Its place in the page's paragraph list.
  std::size_t run = 0;
  // x0, y0, x1, y1: on the screen (y down) as last drawn, and on the page
  // (points, y up).
  std::array<float, 4> screen_box{};
  std::array<float, 4> page_box{};
  // Pixels.
  float editor_width = 0;
  float font_size = 0;
  bool multi_line = false;
  // The editor takes the keyboard on its next frame.
  bool focus_request = false;
};

// The standard family, bold and italic nearest a font name, at the size
// rounded to a tenth of a point, in that colour.
TextStyle style_from_font(std::string_view font, double size, const std::array<double, 3>& color, bool bold,
                          bool italic);
TextStyle style_from_run(const edit::text::Paragraph& run);

// The state of a paragraph just opened: current and initial values alike.
TextEditState open_state(const edit::text::Paragraph& run, std::uint64_t page, std::size_t index);

bool text_modified(const TextEditState& state);
bool is_modified(const TextEditState& state);
// Only what differs from the initial values (the text aside).
edit::text::ParagraphChange change_set(const TextEditState& state);
// "Edit text" with the current text and the change set.
engine::EditParagraph paragraph_edit(const TextEditState& state);
// What committing the editor hands back: "Edit text" when the text or
// any property changed, none otherwise.
std::optional<engine::EditParagraph> commit_edit(const TextEditState& state);
// After the edit was applied: the current values become the initial
// ones, and the editor takes the keyboard back.
void commit(TextEditState& state);
// The box and line count the engine reads for the paragraph now.
void refresh_from_run(TextEditState& state, const edit::text::Paragraph& run);

}  // namespace vl::desktop::edit_text

namespace vl::desktop {

// The paragraph open in the on-page text editor, which the Tools panel's
// properties restyle too.
inline std::optional<edit_text::TextEditState>& text_edit_of(DocView& view) {
  return view.held.of<std::optional<edit_text::TextEditState>>();
}
inline const std::optional<edit_text::TextEditState>& text_edit_of(const DocView& view) {
  return view.held.of<std::optional<edit_text::TextEditState>>();
}

}  // namespace vl::desktop
