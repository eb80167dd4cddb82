/*
 * Turns one frame's pointer and key state over a page into a PageInput, hands it to
 * page_interaction and paints the overlay that comes back. The measuring state in view changes
 * there, not here; the result tells the caller whether the input was used.
 */
#include "desktop/measure_ui/page_input.hpp"

#include "desktop/measure_ui/measure_paint.hpp"
#include "desktop/measure_ui/page_interaction.hpp"
#include "shell/key.hpp"

namespace vl::desktop::measure_ui {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

}  // namespace

bool page_input(ImDrawList& list, DocView& view, const engine::Document& document, const canvas::PageDraw& draw,
                const Widgets::Sense& sense, std::optional<std::array<float, 2>> hover, bool clicked, MeasureTool tool,
                std::string_view author) {
  // A text field taking the keyboard keeps these keys to itself.
  const bool keys = !ImGui::GetIO().WantTextInput;
  PageInput input;
  input.page = draw.page;
  input.placement = draw.placement;
  input.pointer = hover;
  // A click without a position on the page doesn't count, and the double click below builds on
  // this, so neither reaches page_interaction without a pointer.
  input.clicked = clicked && hover.has_value();
  input.double_clicked = input.clicked && sense.clicks >= 2;
  input.shift = sense.shift;
  input.escape = keys && pressed(shell::Key::Escape);
  input.enter = keys && pressed(shell::Key::Enter);
  input.backspace = keys && pressed(shell::Key::Backspace);
  const PageOutcome outcome = page_interaction(view.measure, view.organise.pending_edit, document, input, tool, author);
  if (outcome.used) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);  // the toolkit's nearest to a crosshair
  paint_overlay(list, outcome.overlay);
  return outcome.used;
}

}  // namespace vl::desktop::measure_ui
