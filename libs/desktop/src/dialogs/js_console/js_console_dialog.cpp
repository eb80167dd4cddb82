#include "js_console_dialog.hpp"

#include <imgui.h>

#include <array>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 520;
constexpr float kOutputHeight = 220;
constexpr float kInputRows = 4;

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
  ImGui::BeginChild("js-console-output", ImVec2(ui_scale::px(kWidth), ui_scale::px(kOutputHeight)), false,
                    ImGuiWindowFlags_AlwaysUseWindowPadding);
  if (output.lines().empty()) {
    widgets.paragraph(i18n::tr("Output appears here."), ImGui::GetContentRegionAvail().x, palette.text_muted);
  }
  for (const std::string& line : output.lines()) widgets.label(line);
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
}

// "Clear", "Close", "Run" ending at the right edge, Run the primary one;
// the English label of the one pressed, or empty.
std::string_view button_row(Widgets& widgets, const theme::Palette& palette) {
  const std::array<std::string_view, 3> labels = {"Clear", "Close", "Run"};
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  float width = -gap;
  for (const std::string_view label : labels) width += Widgets::pill_size(i18n::tr(label))[0] + gap;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ui_scale::px(kWidth) - width);
  std::string_view pressed;
  for (const std::string_view label : labels) {
    if (label != labels.front()) ImGui::SameLine();
    if (widgets.pill_button(i18n::tr(label), label == "Run", palette)) pressed = label;
  }
  return pressed;
}

}  // namespace

void JsConsoleDialog::attach(CommandTable& commands, Requests&) {
  commands.add("tools.js_console", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::JsConsole}); }, nullptr});
}

Answer JsConsoleDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  dialog_heading(widgets, "JavaScript Console");
  if (!ctx.engine().javascript_enabled()) {
    widgets.paragraph(i18n::tr("JavaScript is turned off (Preferences \u25b8 JavaScript)."), ui_scale::px(kWidth),
                      palette.text_muted);
  }
  output_area(widgets, palette, output_);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  const float rows = ImGui::GetTextLineHeight() * kInputRows + ImGui::GetStyle().FramePadding.y * 2;
  widgets.text_area("##js-console-input", input_, {ui_scale::px(kWidth), rows}, false,
                    i18n::tr("JavaScript, e.g. getField(\"total\").value"));
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const std::string_view pressed = button_row(widgets, palette);
  if (pressed == "Run") run_asked_ = true;
  if (pressed == "Clear") output_.clear();
  if (pressed == "Close" || ImGui::IsKeyPressed(ImGuiKey_Escape)) return Answer::Cancelled;
  return Answer::Open;
}

void JsConsoleDialog::upkeep(Ctx& ctx) {
  if (run_asked_) run(ctx);
  run_asked_ = false;
}

void JsConsoleDialog::run(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const std::string_view script = trimmed(input_);
  if (!view || script.empty()) return;
  output_.append("> " + std::string(script));
  auto ran = ctx.engine().run_javascript(view->id, input_, std::nullopt);
  if (!ran.ok()) return output_.append(error_line(ran.error().message()));
  const js::ScriptOutcome& outcome = ran.value();
  for (const std::string& line : outcome.console_lines) output_.append(line);
  if (outcome.error) {
    output_.append(error_line(*outcome.error));
  } else if (outcome.result) {
    output_.append(*outcome.result);
  }
  if (!outcome.messages.empty()) ctx.notices().show(outcome.messages.back());
}

}  // namespace vl::desktop
