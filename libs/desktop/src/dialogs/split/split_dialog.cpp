#include "split_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "base/overloaded.hpp"
#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/result_files.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/page_actions.hpp"

namespace vl::desktop {

void SplitDialog::attach(CommandTable& commands, Requests&) {
  commands.add("page.split", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Split}); }, nullptr});
}

Answer SplitDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  const std::uint64_t page_count = document ? document->view().pages.size() : 0;
  dialog_heading(widgets, "Split document");
  if (!document) return Answer::Open;
  const std::vector<std::uint64_t> selected(view->organise.selected_pages.begin(), view->organise.selected_pages.end());
  std::vector<std::uint64_t> bookmark_pages;
  for (const engine::BookmarkTarget& target : ctx.engine().outline(view->id)) bookmark_pages.push_back(target.page);
  dialogs::SplitSettings& settings = settings_;
  if (selected.empty() && settings.mode == dialogs::SplitMode::SelectedPages) {
    settings.mode = dialogs::SplitMode::PageCount;
  }
  using dialogs::SplitMode;
  if (widgets.radio(i18n::tr("Number of pages"), settings.mode == SplitMode::PageCount)) {
    settings.mode = SplitMode::PageCount;
  }
  ImGui::Indent(ui_scale::px(24));
  double per_file = static_cast<double>(settings.pages_per_file);
  if (widgets.number(i18n::tr("Pages per file"), per_file, 1,
                     static_cast<double>(std::max<std::uint64_t>(page_count, 1)), ui_scale::px(kNumberFieldWidth),
                     settings.mode == SplitMode::PageCount)) {
    settings.pages_per_file = static_cast<std::uint64_t>(per_file);
  }
  ImGui::Unindent(ui_scale::px(24));
  if (widgets.radio(i18n::tr("File size"), settings.mode == SplitMode::FileSize)) settings.mode = SplitMode::FileSize;
  ImGui::Indent(ui_scale::px(24));
  widgets.number(i18n::tr("At most (MB)"), settings.size_mb, 0.05, 2000, ui_scale::px(kNumberFieldWidth),
                 settings.mode == SplitMode::FileSize);
  ImGui::Unindent(ui_scale::px(24));
  const std::string bookmarks =
      i18n::fill(i18n::tr("Top-level bookmarks ({n})"), {{"n", std::to_string(bookmark_pages.size())}});
  if (widgets.radio(bookmarks, settings.mode == SplitMode::Bookmarks, !bookmark_pages.empty())) {
    settings.mode = SplitMode::Bookmarks;
  }
  if (widgets.radio(i18n::tr("Before each selected page (select pages in Organize)"),
                    settings.mode == SplitMode::SelectedPages, !selected.empty())) {
    settings.mode = SplitMode::SelectedPages;
  }
  const dialogs::SplitChoice choice = dialogs::split_choice(settings, selected);
  const std::optional<std::uint64_t> files = dialogs::split_file_count(choice, page_count, bookmark_pages);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.label(dialogs::split_summary(files, page_count));
  const Answer answer = unit_answer(dialog_footer(widgets, "Split", !files || *files > 1));
  if (answer == Answer::Confirmed) chosen_ = choice;
  return answer;
}

void SplitDialog::confirmed(Ctx& ctx) {
  if (const std::optional<dialogs::SplitChoice> choice = std::exchange(chosen_, std::nullopt)) split(ctx, *choice);
}

void SplitDialog::split(Ctx& ctx, const dialogs::SplitChoice& choice) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  engine::Engine& engine = ctx.engine();
  const engine::DocumentId id = view->id;
  const engine::Document* document = engine.document(id);
  const std::string stem = files::document_stem(document);
  const std::vector<engine::BookmarkTarget> outline = engine.outline(id);
  auto pieces =
      std::visit(base::Overloaded{
                     [&](const engine::SplitPlan& plan) { return engine.split(id, plan); },
                     [&](const dialogs::SplitBySize& size) { return engine.split_by_size(id, size.max_bytes); },
                     [&](const dialogs::SplitAtBookmarks&) {
                       engine::SplitBefore before;
                       for (const engine::BookmarkTarget& target : outline) before.pages.push_back(target.page);
                       return engine.split(id, before);
                     },
                 },
                 choice);
  if (!pieces.ok()) {
    return ctx.notices().notify_error("Couldn't split: {e}", pieces.error());
  }
  // Only a split at the bookmarks names its parts by their titles.
  const bool by_bookmarks = std::holds_alternative<dialogs::SplitAtBookmarks>(choice);
  const std::vector<std::string> names = files::split_part_names(
      stem, pieces.value(),
      by_bookmarks ? std::span<const engine::BookmarkTarget>(outline) : std::span<const engine::BookmarkTarget>());
  FolderRequest request{std::string(i18n::tr("Choose a folder for the split files")), {}, std::nullopt};
  for (std::size_t part = 0; part < names.size(); ++part) {
    request.files.push_back({names[part], pieces.value()[part].bytes});
  }
  ask_folder(ctx, std::move(request), document);
}

}  // namespace vl::desktop
