// The combine view's member of ui.state: the list in list order, which
// entries are picked, what the grid read of each, which show their pages
// and the open preview.
#include "combine_unit.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;

Json entry_status_json(const std::optional<combine_grid::EntryStatus>& status) {
  if (!status) return nullptr;
  if (const auto* failed = std::get_if<combine_grid::Failed>(&*status)) {
    return Json{{"state", "failed"}, {"error", failed->error}};
  }
  const auto& loaded = std::get<combine_grid::Loaded>(*status);
  return Json{{"state", "loaded"}, {"pages", loaded.pages}, {"selected_pages", loaded.selected_pages}};
}

const char* lock_name(combine_ui::LockState lock) {
  switch (lock) {
    case combine_ui::LockState::Locked: return "locked";
    case combine_ui::LockState::Restricted: return "restricted";
    case combine_ui::LockState::Open: break;
  }
  return "open";
}

}  // namespace

void CombineFilesView::state(Json& out, const Ctx& ctx) const {
  Json files = Json::array();
  Json selected = Json::array();
  for (std::size_t index = 0; index < combine_.items.size(); ++index) {
    const combine_ui::CombineItem& item = combine_.items[index];
    files.push_back(Json{{"name", item.name},
                         {"pages", item.pages},
                         {"page_count", item.page_count},
                         {"lock", lock_name(item.lock)},
                         {"notes", item.notes},
                         {"problem", item.problem ? Json(*item.problem) : Json(nullptr)}});
    if (combine_.selected.contains(item.key)) selected.push_back(index);
  }
  Json statuses = Json::array();
  for (const auto& status : thumbnails()) statuses.push_back(entry_status_json(status));
  const std::optional<combine_grid::Preview> shown = preview();
  const Settings& settings = ctx.settings();
  out["combine"] = Json{
      {"showing", showing(ctx)},
      {"view", settings.combine_view == CombineView::List ? "list" : "grid"},
      {"zoom", settings.combine_zoom},
      {"files", std::move(files)},
      {"selected", std::move(selected)},
      {"thumbnails", std::move(statuses)},
      {"grid", cards_.counts(combine_)},
      {"expanded", expanded()},
      {"preview", shown ? Json{{"name", shown->name}, {"status", entry_status_json(shown->status)}} : Json(nullptr)}};
}

}  // namespace vl::desktop
