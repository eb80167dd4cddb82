#include "create_stamp_dialog.hpp"

#include <imgui.h>

#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/picture.hpp"

namespace vl::desktop {
namespace {

constexpr float kFieldWidth = 200;
constexpr float kLabelColumn = 80;

// Category and name, each a labelled text field in the grid's two
// columns; the category's drop-down offers the existing categories.
void stamp_rows(Widgets& widgets, stamps_ui::PendingStamp& pending, const std::vector<CustomStamp>& stamps) {
  const float fields = ui_scale::px(kLabelColumn);
  widgets.row_label(i18n::tr("Category:"), fields);
  widgets.text_input("##stamp-category", pending.category, false, i18n::tr("e.g. My stamps"),
                     {.width = ui_scale::px(kFieldWidth), .name = i18n::tr("Category:")});
  const std::vector<std::string> categories = stamps_ui::categories(stamps);
  if (!categories.empty()) {
    ImGui::SameLine();
    std::size_t chosen = categories.size();
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (categories[i] == pending.category) chosen = i;
    }
    if (widgets.combo("##stamp-categories", categories, chosen, ui_scale::px(24)) && chosen < categories.size()) {
      pending.category = categories[chosen];
    }
  }
  widgets.row_label(i18n::tr("Name:"), fields);
  widgets.text_input("##stamp-name", pending.name, false, {},
                     {.width = ui_scale::px(kFieldWidth), .name = i18n::tr("Name:")});
}

// Why the engine can't draw the file as a stamp, in its own words; none
// when it can. The file is tried in a scratch document, as placing it
// would store it.
std::optional<std::string> unusable(const stamps_ui::PendingStamp& pending) {
  cos::Document scratch = cos::Document::new_document();
  auto loaded = engine::load_picture(scratch, engine::PictureSource{pending.file, pending.data, 0});
  if (loaded.ok()) return std::nullopt;
  return loaded.error().message();
}

}  // namespace

void CreateStampDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<StartCustomStamp>([this](Ctx& ctx, StartCustomStamp asked) {
    start_custom_stamp(ctx, std::move(asked.file), std::move(asked.data));
  });
}

void CreateStampDialog::start_custom_stamp(Ctx& ctx, std::string file, engine::FileBytes data) {
  const std::vector<CustomStamp>& stamps = ctx.settings().custom_stamps;
  if (auto refused = stamps_ui::refusal(file, data ? data->size() : 0, stamps)) {
    return ctx.notices().show(std::move(*refused));
  }
  pending_ = stamps_ui::prepare(std::move(file), std::move(data), stamps);
  refused_.clear();
  ctx.dialogs().open(Dialog{DialogKind::CreateStamp});
}

Answer CreateStampDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  dialog_heading(widgets, "Create Custom Stamp");
  {
    const theme::FontScope small(theme::proportional(12));
    widgets.label(i18n::fill(i18n::tr("From {file}"), {{"file", pending_.file}}));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  stamp_rows(widgets, pending_, ctx.settings().custom_stamps);
  if (!refused_.empty()) widgets.label(refused_);
  return unit_answer(dialog_footer(widgets, "OK", stamps_ui::can_create(pending_)));
}

void CreateStampDialog::confirmed(Ctx& ctx) {
  if (!stamps_ui::can_create(pending_)) return;
  // A file the engine refuses would fail at every placing: say so here and
  // keep the dialog open with what was typed.
  if (std::optional<std::string> why = unusable(pending_)) {
    refused_ = std::move(*why);
    return ctx.dialogs().open(Dialog{DialogKind::CreateStamp});
  }
  std::vector<CustomStamp>& stamps = ctx.settings().custom_stamps;
  stamps.push_back(stamps_ui::take(pending_));
  ctx.tools().current() = QuickTool{QuickToolTag::CustomStamp, stamps.size() - 1};
}

}  // namespace vl::desktop
