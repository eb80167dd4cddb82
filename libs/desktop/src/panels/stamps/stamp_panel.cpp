/*
 * Lets the user pick a stamp as the current tool, and starts the making of new custom stamps. Both
 * lists write straight to ctx.tools().current(), so the tool host holds the selection and a row
 * learns whether it is selected by comparing its own QuickTool with that value. Custom stamps are
 * known by their index in settings, which ties the selection to the order of that vector. A new
 * stamp goes from the picker's callback, through reading the file, to a StartCustomStamp request.
 * Drawing compares the tool with the one the previous drawing left, to tell an outside change from
 * a click here.
 */
#include "stamp_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "annot/stamp_kind.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/custom_stamps.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop {
namespace {

using annot::StampCategory;
using ui_scale::px;

// Sizes before scaling; px() is applied where they are used. The built-in row's 38 holds the 28
// high preview with 5 above and 5 below, so change these two together with the offset in
// stamp_row.
constexpr float kRowHeight = 38;
constexpr float kCustomRowHeight = 28;
constexpr float kPreviewWidth = 200;
constexpr float kPreviewHeight = 28;

struct StampGroup {
  StampCategory category;
  std::string_view heading;
};
// In the order they show.
constexpr std::array<StampGroup, 3> kGroups = {{{StampCategory::Dynamic, "Dynamic"},
                                                {StampCategory::SignHere, "Sign Here"},
                                                {StampCategory::Standard, "Standard Business"}}};

// The file choice the picker is open for.
struct StampFileChoice {};

// Turns colour fractions into bytes by cutting off, not rounding: 0.5 gives 127.5 and so 127. The
// three colour parts are clamped to 0 to 255, but alpha is not, so callers must keep it between 0
// and 1.
ImU32 byte_colour(const annot::Rgb& colour, float alpha = 1) {
  const auto byte = [](double fraction) { return static_cast<int>(std::clamp(fraction * 255, 0.0, 255.0)); };
  return IM_COL32(byte(colour.red), byte(colour.green), byte(colour.blue), static_cast<int>(alpha * 255));
}

// Measures with the font that is current at the call, and AddText draws with that same font, so a
// caller's FontScope must still be alive here or the text is sized and placed for another font.
void centred_text(ImDrawList& list, std::string_view text, ImVec2 centre, ImU32 colour) {
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  list.AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), colour, text.data(), text.data() + text.size());
}

// The stamp as it will look: a flag for the signing group, a framed label
// for the others, the dated ones with their by-line.
void paint_preview(ImDrawList& list, annot::StampKind kind, ImVec2 lo, ImVec2 hi) {
  const ImU32 colour = byte_colour(kind.default_color());
  const float middle = (lo.y + hi.y) / 2, centre = (lo.x + hi.x) / 2;
  const std::string_view text = kind.label();
  if (kind.category() == StampCategory::SignHere) {
    // The left end narrows to a point over 45% of the height: a flag 28 high has a notch of 12.6.
    // The five corners run clockwise from the tip, and the outline must stay convex for
    // AddConvexPolyFilled.
    const float notch = 0.45f * (hi.y - lo.y);
    const ImVec2 shape[5] = {ImVec2(lo.x, middle), ImVec2(lo.x + notch, lo.y), ImVec2(hi.x, lo.y), hi,
                             ImVec2(lo.x + notch, hi.y)};
    list.AddConvexPolyFilled(shape, 5, colour);
    const theme::FontScope font(theme::semibold(11));
    // Moved right by half the notch, which centres the label on the flag's rectangular part
    // instead of on the whole shape with its tip.
    centred_text(list, text, ImVec2(centre + notch / 2, middle), IM_COL32_WHITE);
    return;
  }
  // A tenth of the label's own colour as the ground, painted before the frame and the text so that
  // both stay on top of it.
  list.AddRectFilled(lo, hi, byte_colour(kind.default_color(), 0.1f), px(5));
  list.AddRect(lo, hi, colour, px(5), 0, px(1.5f));
  const bool dated = kind.category() == StampCategory::Dynamic;
  {
    // The inner block ends the bold font before the by-line's smaller one begins.
    const theme::FontScope font(theme::semibold(11));
    // A dated label moves up to make room for the by-line. In a box 28 high at scale 1, the label
    // is centred at 10 and the by-line at 22, instead of one label at 14.
    centred_text(list, text, ImVec2(centre, dated ? middle - px(4) : middle), colour);
  }
  if (dated) {
    const theme::FontScope font(theme::proportional(7.5f));
    centred_text(list, "By name at time, date", ImVec2(centre, hi.y - px(6)), colour);
  }
}

// One built-in stamp's row; a click makes it the tool.
void stamp_row(Ctx& ctx, annot::StampKind kind) {
  // tool is a reference to the host's current tool, so the assignment at the end changes the
  // selection for the whole program. Since selected is worked out before that, a clicked row gets
  // its selected fill at the next drawing.
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  QuickTool& tool = ctx.tools().current();
  const bool selected = tool == QuickTool{QuickToolTag::Stamp, kind.tag()};
  const float width = ImGui::GetContentRegionAvail().x;
  const Widgets::PaintedPress press = widgets.painted_row("stamp-" + std::to_string(kind.tag()), kind.label(),
                                                          kind.label(), {width, px(kRowHeight)}, selected);
  // The rectangle is that of the last item, so it must be read straight after painted_row, before
  // another item is submitted.
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (selected || press.hovered) {
    // The draw list paints in call order, so the fill has to come before the preview. A selected
    // row keeps its accent fill while hovered.
    list.AddRectFilled(lo, hi, theme::packed(selected ? palette.accent_soft : palette.hover_fill), px(6));
  }
  const ImVec2 box(lo.x + px(8), lo.y + px(5));
  // The preview is at most 200 wide and shrinks in a narrow panel: at scale 1, a row of 300 gives
  // 200, and a row of 180 gives 164, leaving 8 on both sides.
  paint_preview(list, kind, box,
                ImVec2(box.x + std::min(hi.x - lo.x - px(16), px(kPreviewWidth)), box.y + px(kPreviewHeight)));
  if (press.pressed) tool = QuickTool{QuickToolTag::Stamp, kind.tag()};
}

void stamp_picker(Ctx& ctx) {
  for (const StampGroup& group : kGroups) {
    ctx.widgets().section_heading(group.heading, ctx.palette());
    // Dated first, then signing, then business: the display order.
    for (const std::uint8_t tag : {17, 18, 19, 20, 21, 12, 13, 14, 15, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
      // The result is dereferenced without a test, so a tag added to this list must be one that
      // from_tag knows. The list is walked once per group and the category test picks the rows, so
      // a tag missing from it has no row in any group.
      const annot::StampKind kind = *annot::StampKind::from_tag(tag);
      if (kind.category() == group.category) stamp_row(ctx, kind);
    }
  }
}

// The chosen file read and handed to the Create Custom Stamp dialog.
void stamp_file_picked(Ctx& ctx, const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // Read in full before anything is asked. A failed read ends in a notice with the file's name and
  // the error, and no dialog request is made.
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) return ctx.notices().notify("Couldn't read {name}: {e}", {{"name", name}, {"e", bytes.error()}});
  ctx.requests().ask(ctx, StartCustomStamp{name, std::move(bytes).value()});
}

// The callback captures nothing and works on the Ctx it is handed, so it doesn't depend on this
// call's ctx still being there when the choice arrives.
void pick_stamp_file(Ctx& ctx) {
  ctx.pickers().choose({.kind = PickerKind::OpenOne,
                        .title = std::string(i18n::tr("Select a file for the stamp")),
                        .filters = {{std::string(i18n::tr("PDF or image")),
                                     {"pdf", "png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp", "jp2", "j2k", "jpx"}}},
                        .typed = {"stamp_file_choice", "File", "PDF or image", "Choose", 420, nullptr, nullptr},
                        .about = StampFileChoice{}},
                       [](Ctx& chosen_in, std::vector<std::filesystem::path> paths) {
                         // An empty list of paths does nothing, without a notice.
                         if (paths.size() == 1) stamp_file_picked(chosen_in, paths.front());
                       });
}

// The user's stamps under their categories; a stamp's menu deletes it,
// which leaves no stamp tool current (the later stamps' indices move).
void custom_section(Ctx& ctx, bool scroll_to_current) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  std::vector<CustomStamp>& stamps = ctx.settings().custom_stamps;
  QuickTool& tool = ctx.tools().current();
  widgets.section_heading("Custom", palette);
  // A deletion is noted here and done after both loops. Erasing inside them would shift the
  // elements and indices that the rows still to come are using.
  std::optional<std::size_t> deleted;
  for (const std::string& category : stamps_ui::categories(stamps)) {
    {
      const theme::FontScope small(theme::proportional(11));
      ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
      widgets.label(category);
      ImGui::PopStyleColor();
    }
    for (std::size_t i = 0; i < stamps.size(); ++i) {
      if (stamps[i].category != category) continue;
      const bool selected = tool == QuickTool{QuickToolTag::CustomStamp, i};
      // The index, not the name, makes the key, so two stamps with the same name still have
      // separate rows and menus.
      const std::string key = "custom-stamp-" + std::to_string(i);
      const Widgets::PaintedPress press = widgets.painted_row(
          key, stamps[i].name, stamps[i].file, {ImGui::GetContentRegionAvail().x, px(kCustomRowHeight)}, selected);
      const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
      ImDrawList& list = *ImGui::GetWindowDrawList();
      if (selected || press.hovered) {
        list.AddRectFilled(lo, hi, theme::packed(selected ? palette.accent_soft : palette.hover_fill), px(6));
      }
      const float text_height = ImGui::GetTextLineHeight();
      list.AddText(ImVec2(lo.x + px(8), (lo.y + hi.y - text_height) / 2), theme::packed(palette.text),
                   stamps[i].name.c_str());
      if (selected && scroll_to_current) ImGui::SetScrollHereY(0.5f);
      if (press.pressed) tool = QuickTool{QuickToolTag::CustomStamp, i};
      // The menu belongs to the last submitted item, which is still the row, since the drawing
      // calls above add none.
      if (ImGui::BeginPopupContextItem(key.c_str())) {
        if (widgets.menu_row(i18n::tr("Delete stamp"), false, palette)) {
          deleted = i;
          ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
      }
    }
  }
  // With stamps A, B and C, deleting B moves C from index 2 to 1. A tool still holding index 2
  // would point past the end, and one holding 1 would now mean C, so the tool is reset whatever it
  // was.
  if (deleted) {
    stamps.erase(stamps.begin() + static_cast<std::ptrdiff_t>(*deleted));
    tool = QuickTool{};
  }
  ImGui::Dummy(ImVec2(0, px(4)));
  if (widgets.pill_button(i18n::tr("Create custom stamp…"), false, palette)) pick_stamp_file(ctx);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(i18n::tr("From a PDF page or an image")).c_str());
}

}  // namespace

void StampPanel::attach(CommandTable&, Requests& requests) { requests.expect<StartCustomStamp>(); }

void StampPanel::draw(Ctx& ctx, canvas::Rect) {
  ImGui::BeginChild("stamp-picker", ImVec2(0, 0));
  ctx.widgets().paragraph(i18n::tr("Choose a stamp, then click on the page to place it."),
                          ImGui::GetContentRegionAvail().x, ctx.palette().text_muted);
  stamp_picker(ctx);
  // A stamp made the tool from elsewhere (a new one) is scrolled into view.
  custom_section(ctx, ctx.tools().current() != shown_tool_);
  // Stored after both lists have handled their clicks, so a stamp chosen here matches at the next
  // drawing and the list doesn't jump under the pointer.
  shown_tool_ = ctx.tools().current();
  ImGui::EndChild();
}

void StampPanel::upkeep(Ctx& ctx) {
  // The flag is set on the first call even when there is nothing to tell, so unread stamps that
  // turn up later are not announced.
  if (std::exchange(unread_told_, true)) return;
  const std::size_t unread = ctx.settings().unread_custom_stamps.size();
  if (unread == 0) return;
  ctx.notices().notify("{n} custom stamps couldn't be read and are kept unchanged", {{"n", std::to_string(unread)}});
}

}  // namespace vl::desktop
