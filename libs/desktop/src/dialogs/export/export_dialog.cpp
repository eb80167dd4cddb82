/*
 * Offers the options for three kinds of export in one dialog and passes the chosen ones on as a
 * StartExport request. Each command opens the dialog with its kind as the payload; body reads the
 * kind back every frame, draws the rows that belong to it and remembers it in shown_. On Export,
 * confirmed sends shown_ with options_; the export itself is not done here. All three kinds share
 * one options_, so the page range chosen for one is also there for the next.
 */
#include "export_dialog.hpp"

#include <imgui.h>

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
#include "desktop/requests/export.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "shared/page_range_row.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;
using namespace export_ui;

// Wide enough for the page choice's row.
constexpr float kWidth = 600;
constexpr float kComboWidth = 170;
// Where the image rows' controls start, so they line up.
constexpr float kControlColumn = 90;

void same_line() { ImGui::SameLine(0, px(8)); }

// The row's label, then the control in the column after the labels.
void row_label(Widgets& widgets, std::string_view english) {
  // The column is counted from the cursor's position at the call, so rows line up only if each
  // label starts at the same left edge.
  widgets.row_label(i18n::tr(english), ImGui::GetCursorPosX() + px(kControlColumn));
}

// The inverse of the cast in attach, which stores the kind as the dialog's payload. With no dialog
// open it falls back to Image.
ExportKind kind_of(const Ctx& ctx) {
  const std::optional<Dialog>& open = ctx.dialogs().current();
  return open ? static_cast<ExportKind>(open->payload) : ExportKind::Image;
}

// The last return serves AllImages and also any payload that matches no listed kind.
std::string_view heading(ExportKind kind) {
  switch (kind) {
    case ExportKind::Image: return "Export to Image";
    case ExportKind::Text: return "Export to Text";
    case ExportKind::AllImages: break;
  }
  return "Export All Images";
}

void resolution_row(Widgets& widgets, ExportOptions& options) {
  row_label(widgets, "Resolution");
  std::vector<std::string> items;
  // One past the end means that no listed resolution matches. The combo is also given the text of
  // the current resolution, so a value outside the list can still be shown, and it stays in the
  // options until another is picked.
  std::size_t index = kResolutions.size();
  for (std::size_t i = 0; i < kResolutions.size(); ++i) {
    items.push_back(resolution_text(kResolutions[i]));
    if (kResolutions[i] == options.resolution) index = i;
  }
  if (widgets.combo("##export-dpi", items, index, px(kComboWidth), {}, i18n::tr("Resolution"),
                    resolution_text(options.resolution))) {
    options.resolution = kResolutions[index];
  }
}

void format_row(Widgets& widgets, ExportOptions& options) {
  row_label(widgets, "Format");
  std::vector<std::string> items;
  // Unlike the resolution, an unlisted format falls back to the first entry.
  std::size_t index = 0;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    items.emplace_back(imaging::name(kFormats[i]));
    if (kFormats[i] == options.format) index = i;
  }
  if (widgets.combo("##export-format", items, index, px(kComboWidth), {}, i18n::tr("Format"))) {
    choose_format(options, kFormats[index]);
  }
  // The quality row is drawn for JPEG only; for other formats the stored quality is left as it is.
  if (options.format != imaging::ImageFormat::Jpeg) return;
  row_label(widgets, "Quality");
  double quality = shown_quality(options);
  if (widgets.drag_number(std::string(i18n::tr("Quality")) + "##export-quality", quality,
                          {kMinQuality, kMaxQuality, 0.5, 0, {}, px(kComboWidth)})) {
    // The widget works in doubles and the cast drops the fraction, so 82.6 would be stored as 82.
    options.quality = static_cast<std::uint8_t>(quality);
  }
}

void min_size_row(Widgets& widgets, ExportOptions& options) {
  widgets.label(i18n::tr("Exclude images smaller than"));
  same_line();
  std::vector<std::string> items;
  // An unlisted size marks the first entry, but the text passed to the combo is that of the size
  // in force, and options.min_size changes only on a choice.
  std::size_t index = 0;
  for (std::size_t i = 0; i < kMinSizes.size(); ++i) {
    items.push_back(min_size_label(kMinSizes[i]));
    if (kMinSizes[i] == options.min_size) index = i;
  }
  if (widgets.combo("##export-min", items, index, px(kComboWidth), {}, i18n::tr("Exclude images smaller than"),
                    min_size_label(options.min_size))) {
    options.min_size = kMinSizes[index];
  }
}

// Drawn after the option rows, so a format picked in this frame is already the one named in the
// sentence.
std::string explanation(ExportKind kind, const ExportOptions& options) {
  switch (kind) {
    case ExportKind::Image:
      return i18n::fill(i18n::tr("One {f} file per page, named after the document."),
                        {{"f", imaging::name(options.format)}});
    case ExportKind::Text:
      return std::string(i18n::tr("Plain text in reading order; pages are separated by form feeds."));
    case ExportKind::AllImages: break;
  }
  return std::string(
      i18n::tr("Each image once, named after the document and page. JPEG images are saved unchanged; others as PNG."));
}

// Zero without an active tab or without its document.
std::uint64_t page_count(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document ? document->view().pages.size() : 0;
}

}  // namespace

void ExportDialog::attach(CommandTable& commands, Requests& requests) {
  const std::pair<const char*, ExportKind> kinds[] = {{"export.image", ExportKind::Image},
                                                      {"export.text", ExportKind::Text},
                                                      {"export.all_images", ExportKind::AllImages}};
  for (const auto& [command, kind] : kinds) {
    // The lambda holds its own copy of kind, because the kinds array is gone once attach returns
    // while the command lives on.
    commands.add(command, {[kind = kind](Ctx& ctx) {
                             ctx.dialogs().open(Dialog{DialogKind::Export, static_cast<std::uint8_t>(kind)});
                           },
                           nullptr});
  }
  requests.expect<StartExport>();
}

Answer ExportDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const ExportKind kind = shown_ = kind_of(ctx);
  // Taken before anything is drawn, so that the buttons' right edge is measured from the dialog's
  // own left edge.
  const float left = ImGui::GetCursorPosX();
  dialog_heading(widgets, heading(kind));
  // An item without height that holds the width at 600, so the dialog is as wide for Text, which
  // has no option rows, as for Image.
  ImGui::Dummy(ImVec2(px(kWidth), 0));
  if (kind == ExportKind::Image) {
    format_row(widgets, options_);
    resolution_row(widgets, options_);
  } else if (kind == ExportKind::AllImages) {
    min_size_row(widgets, options_);
  }
  widgets.paragraph(explanation(kind, options_), px(kWidth), palette.text_muted);
  ImGui::Dummy(ImVec2(0, px(6)));
  {
    const theme::FontScope small(theme::semibold(12.5F));
    widgets.label(i18n::tr("Pages"));
  }
  const std::uint64_t pages = page_count(ctx);
  page_range_row(widgets, options_.pages, pages, "export");
  ImGui::Dummy(ImVec2(0, px(12)));
  // Worked out after the page row, so an edit made in this frame counts at once. A choice that
  // covers no page leaves the Export button disabled.
  const bool any = !range_pages(options_.pages, pages).empty();
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Export"), left + px(kWidth), palette, any);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

// Uses the kind noted by body rather than the payload, so it doesn't depend on the dialog still
// being the current one.
void ExportDialog::confirmed(Ctx& ctx) { ctx.requests().ask(ctx, StartExport{shown_, options_}); }

}  // namespace vl::desktop
