// The measuring tool as the canvas and the commands reach it: the page
// pass hands it one page with the frame's pointer and keys, the
// interaction runs on the view's measuring state and draws over the page;
// the "measure." commands open the panel, pick a tool afresh on the active
// document, and ask for the export.
#include "measure_tool.hpp"

#include <imgui.h>

#include "command_table/commands.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/page_interaction.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
#include "measure_paint.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::Measure};
constexpr std::string_view kPrefix = "measure.";

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

}  // namespace

void MeasureTool::attach(CommandTable& commands, Requests& requests) {
  for (const command_table::Command& command : command_table::all()) {
    const std::string_view id = command.id;
    if (id.starts_with(kPrefix)) commands.add(id, {[id](Ctx& ctx) { run(ctx, id); }, nullptr});
  }
  requests.expect<ExportMeasurements>();
  requests.expect<ShowTool>();
}

bool MeasureTool::run(Ctx& ctx, std::string_view id) {
  if (!id.starts_with(kPrefix)) return false;
  ctx.requests().ask(ctx, ShowTool{"measure"});
  if (DocView* view = ctx.tabs().active_view()) {
    if (const std::optional<measure_ui::MeasureTool> tool = measure_ui::parse(id.substr(kPrefix.size()))) {
      measure_of(*view).reset();
      ctx.tools().current() = QuickTool{QuickToolTag::Measure, static_cast<std::uint64_t>(*tool)};
      ctx.tools().held().reset();
    }
  }
  if (id == "measure.export") ctx.requests().ask(ctx, ExportMeasurements{});
  return true;
}

std::span<const QuickToolTag> MeasureTool::tags() const { return kTags; }

bool MeasureTool::pointer(PageCtx& page) {
  const std::optional<measure_ui::MeasureTool> tool = measure_ui::from_payload(page.ctx.tools().current().payload);
  if (!tool) return false;
  // A text field taking the keyboard keeps these keys to itself.
  const bool keys = !ImGui::GetIO().WantTextInput;
  measure_ui::PageInput input;
  input.page = page.page;
  input.placement = page.placement;
  input.pointer = page.here;
  input.clicked = page.input.clicked && page.here.has_value();
  input.double_clicked = input.clicked && page.sense.clicks >= 2;
  input.shift = page.sense.shift;
  input.escape = keys && pressed(shell::Key::Escape);
  input.enter = keys && pressed(shell::Key::Enter);
  input.backspace = keys && pressed(shell::Key::Backspace);
  measure_ui::PageOutcome outcome =
      measure_ui::page_interaction(measure_of(page.view), page.document, input, *tool, page.ctx.settings().author);
  if (outcome.used) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);  // the toolkit's nearest to a crosshair
  measure_ui::paint_overlay(page.list, outcome.overlay);
  if (outcome.edit) page.edits.push_back(std::move(*outcome.edit));
  // Measuring leaves the pointer to the tools after it.
  return false;
}

}  // namespace vl::desktop
