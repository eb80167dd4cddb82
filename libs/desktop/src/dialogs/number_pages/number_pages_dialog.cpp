/*
 * Lets the user give a range of pages new labels: a style, a prefix and a start number. The
 * command fills the range from the page selection and opens the dialog; each frame body() draws
 * the rows over the same settings_ and returns the footer's answer; confirmed() turns the settings
 * into one page edit on the active document. The settings outlive a closing of the dialog, so
 * style, prefix and start come back as they were left. Page numbers are 1-based here, and
 * hold_number_pages is run on them before they are shown, previewed or applied.
 */
#include "number_pages_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/grid_row.hpp"
#include "shared/outlined_fields.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {
namespace {

using organize::labels::LabelStyle;

// Unscaled width shared by the style list and the prefix field, so the two line up in the grid;
// ui_scale::px is applied where it is used.
constexpr float kPrefixWidth = 160;

// The style list in the order shown; the samples read the same in every
// language.
constexpr std::array<std::pair<std::string_view, LabelStyle>, 6> kStyles = {{
    {"1, 2, 3", LabelStyle::Decimal},
    {"i, ii, iii", LabelStyle::LowerRoman},
    {"I, II, III", LabelStyle::UpperRoman},
    {"a, b, c", LabelStyle::LowerAlpha},
    {"A, B, C", LabelStyle::UpperAlpha},
    {"None (prefix only)", LabelStyle::None},
}};

// Null when no tab is active or the engine has no document under the view's id, so callers check
// before using it.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

void secondary_label(Widgets& widgets, const theme::Palette& palette, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
  widgets.label(text);
  ImGui::PopStyleColor();
}

// A whole-number drag field of the page dialogs' width, from 1 to max.
Widgets::DragNumber count_style(double max) {
  // Bounds are doubles because the drag widget edits doubles, even for whole numbers.
  Widgets::DragNumber style;
  style.min = 1;
  style.max = max;
  style.width = ui_scale::px(kNumberFieldWidth);
  return style;
}

void drag_count(Widgets& widgets, std::string_view id, std::uint64_t& value, double max) {
  // The widget edits a double copy, and the page number is written back only when it reports a
  // change. The cast drops any fraction, so 3.9 would become 3.
  double shown = static_cast<double>(value);
  if (widgets.drag_number(id, shown, count_style(max))) value = static_cast<std::uint64_t>(shown);
}

void style_combo(Widgets& widgets, LabelStyle& style) {
  std::vector<std::string> items;
  for (const auto& [sample, entry] : kStyles) {
    // Only the None entry is words and goes through translation; the samples are shown as they
    // are.
    items.emplace_back(entry == LabelStyle::None ? std::string(i18n::tr(sample)) : std::string(sample));
  }
  // The list index is found from the style rather than cast from it, since kStyles has its own
  // display order. A style missing from the list would show the first entry, but settings keep it
  // until the user picks another.
  const auto current = std::find_if(kStyles.begin(), kStyles.end(), [&](const auto& e) { return e.second == style; });
  std::size_t index = current == kStyles.end() ? 0 : static_cast<std::size_t>(current - kStyles.begin());
  if (widgets.combo("##label_style", items, index, ui_scale::px(kPrefixWidth), {}, i18n::tr("Style"))) {
    style = kStyles[index].second;
  }
}

// The prefix field framed on its own, as the page dialogs' fields are not.
void prefix_field(Widgets& widgets, const theme::Palette& palette, std::string& prefix) {
  const float margin_x = ui_scale::px(4);
  const float margin_y = ui_scale::px(1);
  // The corner is taken before the cursor moves, because the frame is drawn from here while the
  // field itself sits 4 by 1 units further in.
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + margin_x, top_left.y + margin_y));
  widgets.text_input("##prefix", prefix, false, {},
                     {.width = ui_scale::px(kPrefixWidth), .frameless = true, .name = i18n::tr("Prefix")});
  // GetItemRectMax refers to the last item submitted, so this has to follow the text field
  // directly, with nothing drawn between them.
  const ImVec2 bottom_right(ImGui::GetItemRectMax().x + margin_x, ImGui::GetItemRectMax().y + margin_y);
  ImGui::GetWindowDrawList()->AddRect(top_left, bottom_right, theme::packed(palette.border), ui_scale::px(5), 0,
                                      ui_scale::px(1));
  // Takes up the lower margin in the layout, since a draw list rectangle reserves no room of its
  // own and the next row could touch the border.
  ImGui::Dummy(ImVec2(0, margin_y));
}

// The dialog's rows over the settings; the footer's answer.
DialogAnswer number_pages_rows(Widgets& widgets, const theme::Palette& palette, dialogs::NumberPagesSettings& settings,
                               std::uint64_t page_count) {
  // At least 1, so that the range 1..pages is never empty, even for a document with no pages.
  const std::uint64_t pages = std::max<std::uint64_t>(page_count, 1);
  const double last = static_cast<double>(pages);
  // The settings may come from a longer document used earlier, so they are held to this one's page
  // count before the fields show them.
  dialogs::hold_number_pages(settings, pages);
  // An empty item that keeps the dialog at least this wide, however narrow the table turns out.
  ImGui::Dummy(ImVec2(ui_scale::px(kRangeDialogWidth), 0));
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(4)));
  {
    // The number fields and the style list show where they are on the white ground.
    const OutlinedFields outlined(palette);
    // ImGui wants EndTable only when BeginTable returned true, hence its place inside the branch.
    if (ImGui::BeginTable("number_pages", 2, ImGuiTableFlags_SizingFixedFit)) {
      grid_row(widgets, "Pages");
      drag_count(widgets, "From##from", settings.from, last);
      ImGui::SameLine();
      widgets.label(i18n::tr("to"));
      ImGui::SameLine();
      drag_count(widgets, "To##to", settings.to, last);
      ImGui::SameLine();
      secondary_label(widgets, palette, i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(pages)}}));
      grid_row(widgets, "Style");
      style_combo(widgets, settings.style);
      grid_row(widgets, "Prefix");
      prefix_field(widgets, palette, settings.prefix);
      grid_row(widgets, "Start");
      // Start has its own upper limit, kMaxLabelStart, and not the page count: a single page can
      // be labelled 500 if the limit allows it.
      double start = settings.start;
      if (widgets.drag_number("Start##start", start, count_style(dialogs::kMaxLabelStart))) {
        settings.start = static_cast<std::uint32_t>(start);
      }
      ImGui::EndTable();
    }
  }
  ImGui::PopStyleVar();
  // A From dragged past To pulls To along in the same frame.
  dialogs::hold_number_pages(settings, pages);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  secondary_label(widgets, palette,
                  i18n::fill(i18n::tr("Labels: {preview}. Later pages keep their labels."),
                             {{"preview", dialogs::number_pages_preview(settings)}}));
  return dialog_footer(widgets, "OK", true);
}

}  // namespace

// Page indexes count from 0 and the settings from 1, hence the + 1. A selection with gaps becomes
// one unbroken range: indexes 2, 4 and 7 give From 3 to 8, with the pages between included. With
// no active view the command does nothing, and with no pages the last range stays.
void NumberPagesDialog::attach(CommandTable& commands, Requests&) {
  commands.add("page.number", {[this](Ctx& ctx) {
                                 const DocView* view = ctx.tabs().active_view();
                                 if (!view) return;
                                 const std::vector<std::uint64_t> pages = selected_or_current_pages(*view);
                                 if (!pages.empty()) {
                                   settings_.from = *std::min_element(pages.begin(), pages.end()) + 1;
                                   settings_.to = *std::max_element(pages.begin(), pages.end()) + 1;
                                 }
                                 ctx.dialogs().open(Dialog{DialogKind::NumberPages});
                               },
                               nullptr});
}

// Without a document there is no page count to bound the fields, so only the heading is drawn and
// the dialog stays open.
Answer NumberPagesDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  dialog_heading(widgets, "Number pages");
  const engine::Document* document = active_document(ctx);
  if (!document) return Answer::Open;
  return unit_answer(number_pages_rows(widgets, ctx.palette(), settings_, document->view().pages.size()));
}

// Looks the view and document up afresh instead of relying on what body() saw, and holds the range
// to the page count of this moment before the edit is built.
void NumberPagesDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  if (!view || !document) return;
  dialogs::hold_number_pages(settings_, document->view().pages.size());
  apply_page_edit(ctx, view->id, dialogs::number_pages_edit(settings_));
}

}  // namespace vl::desktop
