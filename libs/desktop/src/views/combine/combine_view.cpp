// The combine view in the centre of the Home view: the list of files to
// combine with their page choices and what reading them found, the
// toolbar that adds, moves and removes them, and Combine. Drawn with the
// wrapper widgets so automation can drive it; every change is made after
// the list is drawn.
#include <imgui.h>

#include <algorithm>

#include "combine_unit.hpp"
#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kPagesWidth = 160;

std::string status_text(const combine_ui::CombineItem& item, const std::optional<combine_grid::EntryStatus>& status) {
  if (item.problem) return *item.problem;
  if (auto pages = item.page_list(); !pages.ok()) return pages.error();
  if (!status) return std::string(i18n::tr("Reading…"));
  if (const auto* failed = std::get_if<combine_grid::Failed>(&*status)) return failed->error;
  const auto& loaded = std::get<combine_grid::Loaded>(*status);
  return i18n::fill(i18n::tr("{n} of {count} pages"),
                    {{"n", std::to_string(loaded.selected_pages)}, {"count", std::to_string(loaded.pages)}});
}

}  // namespace

void CombineFilesView::draw(Ctx& ctx, canvas::Rect area) {
  Widgets& widgets = ctx.widgets();
  // Its own region, so every row starts at the centre's left edge and not
  // under the tool panel.
  ImGui::SetCursorScreenPos(ImVec2(area[0], area[1]));
  ImGui::BeginChild("combine-view", ImVec2(std::max(area[2] - area[0], 1.0f), std::max(area[3] - area[1], 1.0f)));
  widgets.label(i18n::tr("Combine files"));
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const bool picked = !combine_.selected.empty();
  const std::optional<std::string> problem = combine_ui::combine_problem(combine_.items);
  enum class Action { None, Add, Up, Down, Remove, Combine } action = Action::None;
  if (widgets.button(i18n::tr("Add files…"))) action = Action::Add;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Move up"), picked)) action = Action::Up;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Move down"), picked)) action = Action::Down;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Remove"), picked)) action = Action::Remove;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Combine"), !problem && !ctx.jobs().busy("combine"))) action = Action::Combine;
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  if (combine_.items.empty()) {
    widgets.label(i18n::tr("Add PDF files or drop them here; they are combined in the order listed."));
  }
  const ImU32 muted = theme::packed(ctx.palette().text_muted);
  std::optional<std::size_t> clicked;
  const std::vector<std::optional<combine_grid::EntryStatus>> states = thumbnails();
  if (ctx.settings().combine_view == CombineView::Grid) {
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    cards_.draw(ctx, combine_, {corner.x, corner.y, area[2], area[3]});
  }
  for (std::size_t index = 0; ctx.settings().combine_view == CombineView::List && index < combine_.items.size();
       ++index) {
    combine_ui::CombineItem& item = combine_.items[index];
    // Rows of the same file, or with the same status, stay apart.
    ImGui::PushID(static_cast<int>(item.key));
    bool on = combine_.selected.contains(item.key);
    if (widgets.checkbox(item.name, on)) clicked = index;
    ImGui::SameLine();
    widgets.text_input(i18n::tr("Pages"), item.pages, false, i18n::tr("All pages"),
                       {.width = ui_scale::px(kPagesWidth)});
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, muted);
    widgets.label(status_text(item, states[index]));
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  if (problem && !combine_.items.empty()) widgets.label(*problem);
  ImGui::EndChild();
  if (clicked) combine_ui::click(combine_, *clicked);
  switch (action) {
    case Action::Add:
      ctx.pickers().choose({.kind = PickerKind::OpenMany,
                            .title = std::string(i18n::tr("Add files")),
                            .filters = file_filters(FilePurpose::AddToCombine),
                            .typed = {"combine_choice", "File", "PDF", "Add", 420, nullptr, nullptr},
                            .about = AddChoice{}},
                           [this](Ctx& ctx, std::vector<std::filesystem::path> paths) {
                             add_paths(ctx, {paths.begin(), paths.end()});
                           });
      break;
    case Action::Up:
    case Action::Down: combine_ui::move_selected(combine_, action == Action::Up); break;
    case Action::Remove: combine_ui::remove_selected(combine_); break;
    case Action::Combine: run(ctx); break;
    case Action::None: break;
  }
}

}  // namespace vl::desktop
