/*
 * Collects the choices for an optimised copy of the active document and hands them on. body()
 * draws a strip of sections and, under it, the controls of the chosen one, all editing the shared
 * choices in place. Both OK and the audit button end in Answer::Confirmed; audit_asked_ tells
 * confirmed() which it was, so it either asks for StartOptimize or measures space and opens the
 * audit dialog.
 */
#include "optimizer_dialog.hpp"

#include <imgui.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/optimize.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "image_group.hpp"

namespace vl::desktop {
namespace {

using redact::SanitizeCategory;
using ui_scale::px;

// Unscaled content width; the paragraph wraps to it and the closing buttons are placed by it.
constexpr float kWidth = 560;

// A check box of the page: a category the copy loses, or a switch of the
// optimiser's options.
struct Row {
  // English text, translated each time the row is drawn, so the static tables can hold plain
  // literals.
  std::string_view label;
  std::optional<SanitizeCategory> category;
  // A row sets either category or this member pointer. When category is empty check_rows
  // dereferences it unchecked, so a new row without a category must name an option.
  bool optimize::OptimizeOptions::*option = nullptr;
};

// Built once on first use and shared from then on. The rows mix both kinds because a section is
// grouped by what the user sees, while categories go to choices.discard and switches to
// choices.options.
const std::vector<Row>& discard_object_rows() {
  static const std::vector<Row> rows = {
      {"Discard all links, actions and JavaScript", SanitizeCategory::LinksActionsScripts},
      {"Discard alternate images", std::nullopt, &optimize::OptimizeOptions::discard_alternate_images},
      {"Discard embedded page thumbnails", std::nullopt, &optimize::OptimizeOptions::discard_thumbnails},
      {"Discard document tags", std::nullopt, &optimize::OptimizeOptions::discard_tags},
      {"Discard embedded print settings", std::nullopt, &optimize::OptimizeOptions::discard_print_settings},
      {"Discard bookmarks", SanitizeCategory::Bookmarks},
      {"Flatten form fields", SanitizeCategory::FormFields},
      {"Discard hidden layer content", SanitizeCategory::HiddenLayers},
  };
  return rows;
}

const std::vector<Row>& discard_user_data_rows() {
  static const std::vector<Row> rows = {
      {"Discard all comments, forms and multimedia", SanitizeCategory::Comments},
      {"Discard document information and metadata", SanitizeCategory::Metadata},
      {"Discard all object data (file attachments)", SanitizeCategory::Attachments},
      {"Discard private data of other applications", SanitizeCategory::PrivateData},
      {"Discard hidden text", SanitizeCategory::HiddenText},
  };
  return rows;
}

const std::vector<Row>& clean_up_rows() {
  static const std::vector<Row> rows = {
      {"Use Flate to encode streams that are not encoded", std::nullopt,
       &optimize::OptimizeOptions::flate_encode_streams},
      {"Remove invalid links and bookmarks", std::nullopt, &optimize::OptimizeOptions::remove_invalid_links},
      {"Remove unreferenced named destinations", std::nullopt, &optimize::OptimizeOptions::remove_unused_dests},
  };
  return rows;
}

// A category has no bool of its own to bind to, so its state is read into a local and stored back
// on a change. An option is a plain bool, reached through the member pointer and edited directly
// by the check box.
void check_rows(Widgets& widgets, optimize_ui::OptimizerChoices& choices, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    if (row.category) {
      bool on = optimize_ui::discards(choices.discard, *row.category);
      if (widgets.checkbox(i18n::tr(row.label), on)) optimize_ui::set_discard(choices.discard, *row.category, on);
    } else {
      widgets.checkbox(i18n::tr(row.label), choices.options.*row.option);
    }
  }
}

// What every copy gets whatever is chosen, shown ticked and fixed.
void always_done(Widgets& widgets) {
  for (const std::string_view label :
       {"Compress document structure (object streams)", "Remove unused objects and merge identical ones"}) {
    // A fresh local for each row: the tick reflects no setting, and nothing reads it back.
    bool on = true;
    widgets.checkbox(i18n::tr(label), on, false);
  }
}

}  // namespace

// The command only opens the dialog. StartOptimize is named here because confirmed() asks for it.
void OptimizerDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("optimize.advanced", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Optimize}); }, nullptr});
  requests.expect<StartOptimize>();
}

Answer OptimizerDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // Dereferenced without a check, so choices_ must be set before the dialog is drawn.
  optimize_ui::OptimizerChoices& choices = *choices_;
  // Taken before anything is drawn, while the cursor is at the content's left edge; the closing
  // buttons use it below to find their right edge.
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, "PDF Optimizer");
  for (std::size_t i = 0; i < optimize_ui::kSectionNames.size(); ++i) {
    if (i > 0) ImGui::SameLine(0, 0);
    // The tab's position is cast to Section, so kSectionNames has to follow the enum's order.
    const auto section = static_cast<optimize_ui::Section>(i);
    if (widgets.underline_tab(i18n::tr(optimize_ui::kSectionNames[i]), choices.tab == section, palette)) {
      // Set before the switch below, so a clicked tab shows its section in the same frame.
      choices.tab = section;
    }
  }
  ImGui::Separator();
  // Holds the dialog to the same minimum width in each section, so that it does not shrink when a
  // section with short rows is chosen.
  ImGui::Dummy(ImVec2(px(kWidth), px(6)));
  switch (choices.tab) {
    case optimize_ui::Section::Images:
      optimizer::image_group(widgets, "Color Images", "color", choices.options.color_images);
      optimizer::image_group(widgets, "Grayscale Images", "gray", choices.options.gray_images);
      {
        const theme::FontScope small(theme::medium(12));
        widgets.paragraph(
            i18n::tr("Each image is measured where pages draw it; an image is replaced only if the result is smaller."),
            px(kWidth), palette.text_muted);
      }
      break;
    case optimize_ui::Section::DiscardObjects: check_rows(widgets, choices, discard_object_rows()); break;
    case optimize_ui::Section::DiscardUserData: check_rows(widgets, choices, discard_user_data_rows()); break;
    case optimize_ui::Section::CleanUp:
      check_rows(widgets, choices, clean_up_rows());
      always_done(widgets);
      break;
  }
  ImGui::Dummy(ImVec2(0, px(12)));
  if (widgets.pill_button(i18n::tr("Audit space usage\u2026"), false, palette)) {
    // The flag must be set before returning, since Confirmed alone would be taken as OK and start
    // the optimising.
    audit_asked_ = true;
    return Answer::Confirmed;
  }
  ImGui::SameLine();
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("OK"), left + px(kWidth), palette);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

// The exchange reads the flag and clears it in one step, so an audit now does not turn a later OK
// into another audit. The audit path asks for no optimising; it stores the result in the shared
// choices before opening the audit dialog, and stores an empty list when there is no document.
void OptimizerDialog::confirmed(Ctx& ctx) {
  if (std::exchange(audit_asked_, false)) {
    const DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    choices_->audit = document ? document->space_audit() : std::vector<optimize::audit::AuditEntry>();
    return ctx.dialogs().open(Dialog{DialogKind::AuditSpace});
  }
  ctx.requests().ask(ctx, StartOptimize{true, choices_->options, choices_->discard});
}

}  // namespace vl::desktop
