// The combine view's member of ui.state: the list in list order, which
// entries are picked, what the check read of each, which show their pages
// and the open preview.
#include "combine_unit.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;

// What the file's check read: its pages and those the entry takes, or why
// it can't be used; null while its page text gives no pages.
Json reading_json(const combine_ui::CombineItem& item) {
  const auto selected = item.selected_page_count();
  if (!selected.ok()) return nullptr;
  if (item.problem) return Json{{"state", "failed"}, {"error", *item.problem}};
  return Json{{"state", "loaded"}, {"pages", item.page_count}, {"selected_pages", selected.value()}};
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
  Json readings = Json::array();
  Json preview = nullptr;
  const std::vector<bool> duplicates = combine_ui::duplicate_flags(combine_.items);
  for (std::size_t index = 0; index < combine_.items.size(); ++index) {
    const combine_ui::CombineItem& item = combine_.items[index];
    files.push_back(Json{{"name", item.name},
                         {"pages", item.pages},
                         {"page_count", item.page_count},
                         {"lock", lock_name(item.lock)},
                         {"notes", item.notes},
                         {"duplicate", static_cast<bool>(duplicates[index])},
                         {"problem", item.problem ? Json(*item.problem) : Json(nullptr)}});
    if (combine_.selected.contains(item.key)) selected.push_back(index);
    readings.push_back(reading_json(item));
    if (combine_.preview == item.key) preview = Json{{"name", item.name}, {"status", readings.back()}};
  }
  const Settings& settings = ctx.settings();
  out["combine"] =
      Json{{"showing", showing(ctx)},         {"view", settings.combine_view == CombineView::List ? "list" : "grid"},
           {"zoom", settings.combine_zoom},   {"files", std::move(files)},
           {"selected", std::move(selected)}, {"thumbnails", std::move(readings)},
           {"grid", cards_.counts(combine_)}, {"expanded", expanded()},
           {"preview", std::move(preview)}};
}

}  // namespace vl::desktop
