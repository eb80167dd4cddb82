/*
 * Draws one row of widgets and writes the changes straight into the caller's PageRange. Each part
 * first goes through a local next step, which keeps it beside the one before or starts a new line,
 * then draws its label and field. The page numbers pass through doubles for the drag fields and
 * are cast back only when a field reports a change.
 */
#include "page_range_row.hpp"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/row_wrap.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

constexpr float kNumberWidth = 64;
constexpr float kComboWidth = 150;

}  // namespace

void page_range_row(Widgets& widgets, PageRange& range, std::uint64_t page_count, std::string_view id,
                    std::optional<float> right) {
  const std::string suffix = "##" + std::string(id);
  // A page count of 0 still gives a limit of 1, so the fields' range of 1 to last is never upside
  // down.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The next part after the last, on a line of its own when it would end
  // past right.
  const auto next = [right](float width, float points) {
    // A negative gap means the style's own spacing on both paths; a given gap is in points, scaled
    // here by px and in the other branch by next_in_row.
    if (right) return next_in_row(width, *right, points);
    ImGui::SameLine(0, points < 0 ? -1 : px(points));
  };
  if (widgets.radio(i18n::tr("All pages"), range.all_pages)) range.all_pages = true;
  // The width covers the radio button and its number field together, so the pair wraps as one and
  // the field is never left alone on the next line.
  next(Widgets::choice_width(i18n::tr("Pages from")) + spacing + px(kNumberWidth), 12);
  if (widgets.radio(i18n::tr("Pages from"), !range.all_pages)) range.all_pages = false;
  ImGui::SameLine();
  const bool chosen = !range.all_pages;
  const Widgets::DragNumber style{1, last, 0.25, 0, {}, px(kNumberWidth)};
  // With all pages chosen the fields are drawn greyed and take no input, yet the numbers in range
  // stay for when the choice goes back.
  if (!chosen) ImGui::BeginDisabled();
  double from = static_cast<double>(range.from);
  if (widgets.drag_number(std::string(i18n::tr("Pages from")) + suffix + "-from", from, style)) {
    range.from = static_cast<std::uint64_t>(from);
  }
  next(Widgets::label_width(i18n::tr("to")) + spacing + px(kNumberWidth), -1);
  widgets.field_label(i18n::tr("to"));
  ImGui::SameLine();
  if (range.to == 1 && range.from == 1) range.to = static_cast<std::uint64_t>(last);
  double to = static_cast<double>(range.to);
  if (widgets.drag_number(std::string(i18n::tr("to")) + suffix + "-to", to, style)) {
    range.to = static_cast<std::uint64_t>(to);
  }
  if (!chosen) ImGui::EndDisabled();
  next(Widgets::label_width(i18n::tr("Subset")) + spacing + px(kComboWidth), 12);
  widgets.field_label(i18n::tr("Subset"));
  ImGui::SameLine();
  const std::vector<std::string> subsets = {std::string(i18n::tr("All pages in range")),
                                            std::string(i18n::tr("Even pages only")),
                                            std::string(i18n::tr("Odd pages only"))};
  // What is stored is the index into subsets: 0 all, 1 even, 2 odd. Reordering the list would
  // change the meaning of stored values.
  std::size_t subset = range.subset;
  if (widgets.combo(suffix + "-subset", subsets, subset, px(kComboWidth), {}, i18n::tr("Subset"))) {
    range.subset = static_cast<std::uint8_t>(subset);
  }
}

}  // namespace vl::desktop
