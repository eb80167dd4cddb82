/*
 * Draws the console dialog frame by frame and runs the scripts typed into it. A press of Run or
 * the shortcut just sets a flag while the frame is drawn; upkeep then runs the script and clears
 * the flag. Typed scripts and field scripts both go through the engine, then apply_script_outcome,
 * and share one output list. The input's focus is carried from frame to frame in two flags, so the
 * order of reads and writes in body matters.
 */
#include "js_console_dialog.hpp"

#include <imgui.h>

#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/scripts.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/js_console/script_outcome.hpp"
#include "engine/engine.hpp"
#include "shared/button_row.hpp"
#include "shared/outlined_fields.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 520;
constexpr float kOutputHeight = 220;
constexpr float kInputRows = 4;
constexpr float kCodeText = 13;

// Gives a view into the caller's text, so it must not outlive that text. For "  a b\n" the first
// kept position is 2 and the last is 4, so the length is 4 - 2 + 1 = 3 and the result is "a b".
// Text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string error_line(std::string_view message) { return std::string(i18n::tr("Error: ")) + std::string(message); }

// The output lines in a framed area that stays at its bottom as lines come.
void output_area(Widgets& widgets, const theme::Palette& palette, const ConsoleOutput& output) {
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, ui_scale::px(6));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(8), ui_scale::px(8)));
  // ImGui drops the window padding of a child without a border unless the flag asks for it;
  // without the flag the padding pushed above would have no effect.
  ImGui::BeginChild("js-console-output", ImVec2(ui_scale::px(kWidth), ui_scale::px(kOutputHeight)), false,
                    ImGuiWindowFlags_AlwaysUseWindowPadding);
  if (output.lines().empty()) {
    widgets.paragraph(i18n::tr("Output appears here."), ImGui::GetContentRegionAvail().x, palette.text_muted);
  }
  {
    const theme::FontScope code(theme::font(theme::Family::Monospace, kCodeText));
    for (const std::string& line : output.lines()) widgets.label(line);
  }
  // Follows new lines only when the view is already at its end; a user who has scrolled up to read
  // keeps their place.
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  // Two style variables and one colour were pushed before the child; the pops must match these
  // counts, or the styles leak into the rest of the dialog.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
}

// Ctrl+Enter (Command+Enter on a Mac keyboard) in this frame.
bool run_shortcut_pressed() {
  const ImGuiIO& io = ImGui::GetIO();
  return (io.KeyCtrl || io.KeySuper) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
}

}  // namespace

void JsConsoleDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("tools.js_console", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::JsConsole}); }, nullptr});
  // The handler captures this object, so the object has to live as long as the handler can be
  // called.
  requests.answer<RunFieldScript>([this](Ctx& ctx, const RunFieldScript& request) { run_field_script(ctx, request); });
  // A script's outcome can ask for ConfirmAddress when the script launches an address;
  // LinkConfirmPrompt answers it.
  requests.expect<ConfirmAddress>();
}

Answer JsConsoleDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  dialog_heading(widgets, "JavaScript Console");
  // This is a hint and nothing more: the input and Run stay usable, and a refusal by the engine
  // shows up as an error line.
  if (!ctx.engine().javascript_enabled()) {
    widgets.paragraph(i18n::tr("JavaScript is turned off (Preferences \u25b8 JavaScript)."), ui_scale::px(kWidth),
                      palette.text_muted);
  }
  output_area(widgets, palette, console_.output);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  // Only while the input has the keyboard; the key ends its editing, so
  // it takes the keyboard back in the next frame.
  const bool shortcut = input_active_ && run_shortcut_pressed();
  {
    // The braces end the code font and the field style before the buttons are drawn.
    const OutlinedFields outlined(palette);
    const theme::FontScope code(theme::font(theme::Family::Monospace, kCodeText));
    // Four text lines plus the padding above and below. The line height follows the current font,
    // so this has to come after the code font is set.
    const float rows = ImGui::GetTextLineHeight() * kInputRows + ImGui::GetStyle().FramePadding.y * 2;
    // The exchange hands over the focus request and clears it in one step, so the input takes the
    // keyboard for one frame and not in every later one.
    widgets.text_area("##js-console-input", console_.input, {ui_scale::px(kWidth), rows},
                      std::exchange(refocus_, false), i18n::tr("JavaScript, e.g. getField(\"total\").value"));
    // Asks about the item drawn last, so nothing may be drawn between the text area and this line.
    // The value is for the next frame; the shortcut above has already used the previous one.
    input_active_ = ImGui::IsItemActive();
  }
  refocus_ = shortcut;
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const std::string_view pressed = button_row(widgets, palette, ui_scale::px(kWidth), "Run", {"Close", "Clear"});
  // The script doesn't run here, in the middle of drawing, but in upkeep. If the shortcut and
  // Clear fall in the same frame, the output is emptied first and the run then writes to the empty
  // list.
  if (pressed == "Run" || shortcut) run_asked_ = true;
  if (pressed == "Clear") console_.output.clear();
  if (pressed == "Close") return Answer::Cancelled;
  return Answer::Open;
}

void JsConsoleDialog::upkeep(Ctx& ctx) {
  if (run_asked_) run(ctx);
  // Cleared even when run found no document or a blank input, so a request that couldn't be met
  // doesn't wait for a later frame.
  run_asked_ = false;
}

void JsConsoleDialog::run(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const std::string_view script = trimmed(console_.input);
  if (!view || script.empty()) return;
  // The echo is added before the engine is called, so a refusal also stands below the script it
  // belongs to. The echo is trimmed, while the engine gets the input as typed.
  console_.output.append("> " + std::string(script));
  auto ran = ctx.engine().run_javascript(view->id, console_.input, std::nullopt);
  if (!ran.ok()) return console_.output.append(error_line(ran.error().message()));
  const js::ScriptOutcome& outcome = ran.value();
  // The printed lines go in before the error or result. A script that prints "a" and then throws
  // leaves "> " and the script, then "a", then the "Error: " line.
  apply_script_outcome(ctx, console_.output, view->id, outcome);
  // An error hides a result: at most one of the two is added, and a script with neither adds
  // nothing more.
  if (outcome.error) {
    console_.output.append(error_line(*outcome.error));
  } else if (outcome.result) {
    console_.output.append(*outcome.result);
  }
}

void JsConsoleDialog::run_field_script(Ctx& ctx, const RunFieldScript& request) {
  // Unlike a typed script, this one runs in the document the request names, not in the active tab,
  // and its text isn't echoed to the output.
  auto ran = ctx.engine().run_javascript(request.document, request.script, request.field);
  if (!ran.ok()) {
    return ctx.notices().notify("{field}: {e}", {{"field", request.field}, {"e", ran.error().message()}});
  }
  const js::ScriptOutcome& outcome = ran.value();
  // Printed lines reach the console even if no error follows; the script's result isn't written
  // for a field.
  apply_script_outcome(ctx, console_.output, request.document, outcome);
  // A script that threw is the field's failure: the console keeps the
  // message, the notice names the field.
  if (outcome.error) {
    console_.output.append(error_line(*outcome.error));
    ctx.notices().notify("{field}: {e}", {{"field", request.field}, {"e", *outcome.error}});
  }
}

}  // namespace vl::desktop
