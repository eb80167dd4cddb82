/*
 * Holds the logic of editing a paragraph in place. Opening an edit stores the text, style and
 * settings twice, as current and as initial values, and everything sent to the engine is the
 * difference between the two. commit_edit() builds the engine edit from that difference, and
 * commit() then makes the current values the new starting point, so it must come after the edit is
 * built. refresh_from_run() updates only what follows from the paragraph's layout.
 */
#include "desktop/models/text_edit_state.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "base/ligatures.hpp"

namespace vl::desktop::edit_text {
namespace {

using edit::added::FontFamily;

bool holds_any(std::string_view name, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [name](std::string_view w) { return name.find(w) != std::string_view::npos; });
}

// A size that is not a number differs from every size.
bool same_size(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

}  // namespace

// Picks the closest standard family by searching the font's name for known words. When none
// matches, the style keeps its default family.
TextStyle style_from_font(std::string_view font, double size, const std::array<double, 3>& color, bool bold,
                          bool italic) {
  std::string name(font);
  // The parameter is unsigned because tolower is undefined for negative values, which bytes of
  // non-ASCII names can be as plain char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TextStyle style;
  // The order matters: "DejaVu Sans Mono" must match "mono" before "sans", and "Sans Serif" must
  // match "sans" before "serif".
  if (holds_any(name, {"courier", "mono", "consolas", "menlo", "monaco", "lucida console"})) {
    style.family = FontFamily::Courier;
  } else if (name.find("sans") != std::string::npos) {
    style.family = FontFamily::Helvetica;
  } else if (holds_any(name, {"times", "serif", "roman", "cambria", "georgia", "palatino", "garamond"})) {
    style.family = FontFamily::Times;
  }
  // The name can only add bold or italic; it does not cancel a flag that is set.
  style.bold = bold || holds_any(name, {"bold", "black", "heavy", "semibold", "demi"});
  style.italic = italic || holds_any(name, {"italic", "oblique", "slanted"});
  // Sizes are kept to a tenth of a point, so 11.96 becomes 12.
  style.size = std::round(size * 10) / 10;
  style.color = color;
  return style;
}

TextStyle style_from_run(const edit::text::Paragraph& run) {
  return style_from_font(run.font, run.size, {run.colour.red, run.colour.green, run.colour.blue}, run.bold, run.italic);
}

TextEditState open_state(const edit::text::Paragraph& run, std::uint64_t page, std::size_t index) {
  TextEditState state;
  // The editor's font has no ligatures; the engine spells them out anyway.
  state.text = state.initial_text = base::spell_out_ligatures(run.text);
  state.style = state.initial_style = style_from_run(run);
  state.page = page;
  state.run = index;
  refresh_from_run(state, run);
  state.focus_request = true;
  return state;
}

bool text_modified(const TextEditState& state) { return state.text != state.initial_text; }

// This can be true while commit_edit() has nothing to send: a line spacing taken back from 1.5 to
// 0 differs from the initial settings but is left out of the change set.
bool is_modified(const TextEditState& state) {
  return text_modified(state) || state.style != state.initial_style || state.settings != state.initial_settings;
}

edit::text::ParagraphChange change_set(const TextEditState& state) {
  const TextStyle& now = state.style;
  const TextStyle& was = state.initial_style;
  const ParagraphSettings& set = state.settings;
  const ParagraphSettings& had = state.initial_settings;
  edit::text::ParagraphChange change;
  // Family, bold and italic travel as one font choice, so changing one of them sends all three.
  if (now.family != was.family || now.bold != was.bold || now.italic != was.italic) {
    change.font = edit::text::FontChoice{now.bold, now.family, now.italic};
  }
  if (!same_size(now.size, was.size)) change.size = now.size;
  if (now.color != was.color) change.color = now.color;
  if (now.align != was.align) change.align = paragraph_align(now.align);
  if (set.underline != had.underline) change.underline = set.underline;
  // A line spacing taken back to "not set" has nothing to send.
  if (set.line_spacing != had.line_spacing && set.line_spacing > 0) change.line_spacing = set.line_spacing;
  if (set.horizontal_scale != had.horizontal_scale) change.scale = set.horizontal_scale;
  if (set.char_spacing != had.char_spacing) change.char_spacing = set.char_spacing;
  return change;
}

engine::EditParagraph paragraph_edit(const TextEditState& state) {
  engine::EditParagraph edit;
  edit.change = change_set(state);
  // The whole text is included even when only the style changed.
  edit.text = state.text;
  edit.page = state.page;
  edit.paragraph = state.run;
  return edit;
}

std::optional<engine::EditParagraph> commit_edit(const TextEditState& state) {
  // The change set is compared with an empty one, so an edit that was undone by hand sends
  // nothing.
  if (!text_modified(state) && change_set(state) == edit::text::ParagraphChange{}) return std::nullopt;
  return paragraph_edit(state);
}

void commit(TextEditState& state) {
  // With the initial values caught up, the next change set holds only what is edited from here on.
  state.initial_style = state.style;
  state.initial_settings = state.settings;
  state.initial_text = state.text;
  state.focus_request = true;
}

// Text, style and settings stay untouched, so this can run during an edit without losing what was
// typed.
void refresh_from_run(TextEditState& state, const edit::text::Paragraph& run) {
  state.page_box = {static_cast<float>(run.box.x0), static_cast<float>(run.box.y0), static_cast<float>(run.box.x1),
                    static_cast<float>(run.box.y1)};
  state.multi_line = run.lines.size() > 1;
}

}  // namespace vl::desktop::edit_text
