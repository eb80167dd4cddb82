/*
 * Edits one link record in place, one frame at a time. The record starts in opened_record,
 * link_dialog draws it and writes each change straight back, and link_edit turns it into an engine
 * edit. Whether the record holds an existing link decides the title and the kind of edit, while
 * ready decides whether OK can be pressed. The style's flags and width are shown as drop-down
 * choices through small index functions, so the order of the name lists is tied to those
 * functions.
 */
#include "link_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/utf8.hpp"
#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/grid_row.hpp"

namespace vl::desktop::link_ui {
namespace {

using annot::links::LinkHighlight;
using annot::links::LinkStyle;
using annot::links::LinkTarget;

constexpr float kContentWidth = 460;
constexpr float kComboWidth = 200;
constexpr float kAddressWidth = 360;
constexpr float kPageWidth = 80;
constexpr float kIndent = 24;
// An address shorter than this, trimmed, is not one yet.
constexpr std::size_t kMinAddressBytes = 4;
constexpr std::string_view kAddressHint = "https://www.example.com";

// The positions are the indexes that line_style_index returns and set_line_style takes, so a new
// order here needs the same change there.
constexpr std::array<std::string_view, 3> kLineStyles = {"Solid", "Dashed", "Underline"};
// Position i stands for a width of i + 1 points, as thickness_index and the drop-down both count.
constexpr std::array<std::string_view, 3> kThicknesses = {"Thin", "Medium", "Thick"};
// The drop-down turns the current highlight into a position by casting the enum value, so this
// order has to match the values of the enumerators.
constexpr std::array<LinkHighlight, 4> kHighlights = {LinkHighlight::None, LinkHighlight::Invert,
                                                      LinkHighlight::Outline, LinkHighlight::Inset};

// A drop-down of translated entries at index under the id; whether one was
// picked.
bool choice(Widgets& widgets, std::string_view id, std::span<const std::string_view> english, std::size_t& index) {
  std::vector<std::string> items;
  for (const std::string_view text : english) items.emplace_back(i18n::tr(text));
  // ImGui shows no text after "##", so the id tells the drop-downs apart without a visible label.
  return widgets.combo("##" + std::string(id), items, index, ui_scale::px(kComboWidth));
}

void appearance_rows(Widgets& widgets, LinkStyle& style, const theme::Palette& palette) {
  grid_row(widgets, "Link Type:");
  constexpr std::array<std::string_view, 2> kTypes = {"Visible Rectangle", "Invisible Rectangle"};
  std::size_t type = style.border ? 0 : 1;
  if (choice(widgets, "link-type", kTypes, type)) style.border = type == 0;

  grid_row(widgets, "Highlight Style:");
  std::array<std::string_view, kHighlights.size()> highlights{};
  std::transform(kHighlights.begin(), kHighlights.end(), highlights.begin(),
                 [](LinkHighlight h) { return annot::links::label(h); });
  std::size_t highlight = static_cast<std::size_t>(style.highlight);
  if (choice(widgets, "link-hl", highlights, highlight)) style.highlight = kHighlights[highlight];

  // An invisible rectangle hides the rows below but keeps their values, so making it visible again
  // brings back the same width, style and colour.
  if (!style.border) return;
  grid_row(widgets, "Line Thickness:");
  std::size_t thickness = thickness_index(style.width);
  // The width is written only on a pick. A link of 1.5 points shows as Medium and keeps 1.5 until
  // the user picks something; picking Medium then makes it 2.
  if (choice(widgets, "link-w", kThicknesses, thickness)) style.width = static_cast<double>(thickness + 1);

  grid_row(widgets, "Line Style:");
  std::size_t line = line_style_index(style);
  choice(widgets, "link-s", kLineStyles, line);
  // Every frame the row shows: a link read with both flags keeps only one.
  set_line_style(style, line);

  grid_row(widgets, "Color:");
  if (const std::optional<content::Rgb> picked =
          comments::color_swatches(widgets, "border", style.color, true, palette)) {
    style.color = *picked;
  }
}

void action_rows(Widgets& widgets, LinkDialogState& state, std::uint64_t page_count) {
  if (widgets.radio(i18n::tr("Open a web page"), state.goes_to_web)) state.goes_to_web = true;
  // The side not chosen is greyed out, not cleared, so switching between the two keeps both the
  // address and the page.
  ImGui::BeginDisabled(!state.goes_to_web);
  ImGui::Dummy(ImVec2(ui_scale::px(kIndent), 0));
  ImGui::SameLine();
  widgets.text_input("##link-address", state.address, false, kAddressHint, {.width = ui_scale::px(kAddressWidth)});
  ImGui::EndDisabled();

  if (widgets.radio(i18n::tr("Go to a page view"), !state.goes_to_web)) state.goes_to_web = false;
  // A page count of 0 still gives the range 1 to 1, since a clamp needs its upper end to be no
  // less than its lower.
  const std::uint64_t last = std::max<std::uint64_t>(page_count, 1);
  // Done in every frame, also for a web link: a target of 12 in a document of 5 pages becomes 5 as
  // soon as the dialog is drawn.
  state.target_page = std::clamp<std::uint64_t>(state.target_page, 1, last);
  ImGui::BeginDisabled(state.goes_to_web);
  ImGui::Dummy(ImVec2(ui_scale::px(kIndent), 0));
  ImGui::SameLine();
  widgets.field_label(i18n::tr("Page"));
  ImGui::SameLine();
  double target = static_cast<double>(state.target_page);
  if (widgets.number("##link-page", target, 1, static_cast<double>(last), ui_scale::px(kPageWidth),
                     !state.goes_to_web)) {
    // The number field works in doubles; rounding, not cutting off, keeps a value just under a
    // whole number on its page.
    state.target_page = static_cast<std::uint64_t>(std::llround(target));
  }
  ImGui::SameLine();
  widgets.label(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(page_count)}}));
  ImGui::EndDisabled();
}

}  // namespace

LinkDialogState opened_record(std::span<const annot::links::LinkInfo> links, std::uint64_t page,
                              const std::optional<cos::Rect>& area, std::optional<std::uint64_t> existing) {
  LinkDialogState state;
  state.page = page;
  // Set before the lookup, so a link that goes to a page also has the prefix ready if the user
  // switches it to a web page.
  state.address = std::string(kWebPrefix);
  // An index counts within one page, so the page must match too. Without an index nothing matches,
  // and the record is for a new link.
  const auto found = std::find_if(links.begin(), links.end(), [&](const annot::links::LinkInfo& link) {
    return existing && link.page == page && link.index == *existing;
  });
  // The existing index stays empty here, so a link that has gone from the list leads to an added
  // link and not to a change of some other one.
  if (found == links.end()) {
    state.area = area.value_or(cos::Rect{});
    return state;
  }
  state.existing = existing;
  state.appearance = found->style;
  // The link's own rectangle is taken, and the area passed in is ignored.
  state.area = found->rect;
  const auto* uri = std::get_if<LinkTarget::Uri>(&found->target.value);
  const auto* target = std::get_if<LinkTarget::Page>(&found->target.value);
  state.goes_to_web = uri != nullptr;
  if (uri) state.address = uri->text;
  // The link counts pages from 0 and the dialog from 1: index 4 is shown as page 5.
  if (target) state.target_page = target->index + 1;
  return state;
}

std::size_t line_style_index(const LinkStyle& style) { return style.dashed ? 1 : style.underline ? 2 : 0; }

void set_line_style(LinkStyle& style, std::size_t index) {
  style.dashed = index == 1;
  style.underline = index == 2;
}

// Each limit belongs to the lower choice: 1 gives 0, 1.5 and 2 give 1, and 2.5 gives 2.
std::size_t thickness_index(double width) { return width <= 1 ? 0 : width <= 2 ? 1 : 2; }

bool ready(const LinkDialogState& state) {
  if (!state.goes_to_web) return true;
  const std::string_view address = base::utf8::trim(state.address);
  // The bare prefix has 8 bytes and would pass the length test, so it is ruled out by itself.
  // "a.b" with its 3 bytes is too short; no other check of the address is made here.
  return address.size() >= kMinAddressBytes && address != kWebPrefix;
}

Widgets::ClosingButtons link_dialog(Widgets& widgets, LinkDialogState& state, std::uint64_t page_count,
                                    const theme::Palette& palette) {
  const float width = ui_scale::px(kContentWidth);
  // An empty item as wide as the content keeps the dialog from shrinking to its widest row.
  ImGui::Dummy(ImVec2(width, 0));
  {
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr(state.existing ? "Link Properties" : "Create Link"));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.section_heading("Link Appearance", palette);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(4)));
  // EndTable may be called only when BeginTable returned true, while the padding pushed before it
  // is popped in either case.
  if (ImGui::BeginTable("link-appearance", 2, ImGuiTableFlags_SizingFixedFit)) {
    appearance_rows(widgets, state.appearance, palette);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.section_heading("Link Action", palette);
  action_rows(widgets, state, page_count);
  // Asked after the rows are drawn, so the hint and the OK button follow what was typed in this
  // same frame.
  const bool valid = ready(state);
  if (!valid) {
    widgets.fitted_label(i18n::tr("Type the web address."), {width, ui_scale::px(18)}, ui_scale::px(13),
                         palette.text_secondary);
  }

  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  return widgets.closing_buttons(i18n::tr("OK"), ImGui::GetCursorPosX() + width, palette, valid);
}

engine::Edit link_edit(const LinkDialogState& state) {
  // Only the chosen side goes into the edit. The address is trimmed as in ready, and page 5
  // becomes index 4; a page of 0 stays 0, since taking 1 from an unsigned 0 would wrap to a huge
  // index.
  const LinkTarget target =
      state.goes_to_web
          ? LinkTarget{LinkTarget::Uri{std::string(base::utf8::trim(state.address))}}
          : LinkTarget{LinkTarget::Page{static_cast<std::size_t>(state.target_page > 0 ? state.target_page - 1 : 0)}};
  // An existing link is named by its page and index, and the record's area isn't passed on; a new
  // link needs the area instead.
  if (state.existing) return engine::EditLink{std::nullopt, target, state.appearance, state.page, *state.existing};
  return engine::AddLink{target, state.appearance, state.page, state.area};
}

}  // namespace vl::desktop::link_ui
