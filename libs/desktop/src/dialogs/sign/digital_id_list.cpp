/*
 * Draws the digital IDs as fixed-height rows straight into the window's draw list and reports
 * which row was clicked in this frame. It keeps no selection itself: the caller passes the
 * selected index in and applies the returned choice. Unusable IDs are drawn muted with their
 * reason and can't be chosen.
 */
#include "digital_id_list.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string_view>

#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::sign_ui {
namespace {

using ui_scale::px;

constexpr float kIconBox = 20;
constexpr float kIconSize = 18;
constexpr float kIconLeft = 10, kIconTop = 15;
// The icon box ends at 10 + 20 = 30, which leaves a gap of 10 before the text.
constexpr float kTextLeft = 40;
constexpr float kNameTop = 9, kDetailsTop = 28;
// The text's left edge of 40 and a margin of 10 on the right.
constexpr float kTextRoom = 50;  // the row's width less this is a line's room
constexpr const char* kEllipsis = "\u2026";

// FLT_MAX and a wrap width of 0 measure the text as one unbroken line.
float text_width(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// The line at the spot, cut to the room; whether it was cut.
bool draw_line(ImDrawList& list, const theme::Font& font, ImVec2 at, float room, std::uint32_t colour,
               const std::string& text) {
  const std::string shown =
      fit_to_width(text, room, kEllipsis, [&](std::string_view t) { return text_width(font, t); });
  list.AddText(font.face, font.size, at, colour, shown.data(), shown.data() + shown.size());
  // fit_to_width() gives back a different string when it shortens, so comparing the two tells
  // whether the row needs a tooltip.
  return shown != text;
}

}  // namespace

std::string id_details(const DigitalIdEntry& id) {
  std::string text;
  if (id.path.starts_with("windows:")) text = i18n::tr("Windows store  \u00b7  ");
  if (id.path.starts_with("keychain:")) text = i18n::tr("Keychain  \u00b7  ");
  // The reason replaces e-mail, issuer and expiry, but a store's prefix stays in front of it.
  if (id.unusable) return text + *id.unusable;
  if (!id.email.empty()) text += id.email + "  \u00b7  ";
  return text + std::string(i18n::tr("Issued by: ")) + id.issuer + std::string(i18n::tr(", Expires: ")) + id.expires;
}

IdListChoice digital_id_list(Widgets& widgets, std::span<const DigitalIdEntry> ids, std::optional<std::size_t> selected,
                             const theme::Palette& palette) {
  IdListChoice choice;
  if (ids.empty()) {
    const theme::FontScope font(theme::proportional(12));
    widgets.paragraph(i18n::tr("No digital IDs yet."), ImGui::GetContentRegionAvail().x, palette.text_muted);
    return choice;
  }
  ImDrawList& list = *ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const DigitalIdEntry& id = ids[i];
    const bool usable = !id.unusable;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 max(min.x + width, min.y + px(kIdRowHeight));
    const std::array<float, 4> rect = {min.x, min.y, max.x, max.y};
    // Keys are made from the index, not the name, so two IDs with the same name still have rows of
    // their own.
    const std::string key = "digital-id-" + std::to_string(i);
    const Widgets::Sense sense = widgets.sensing_area("##" + key, rect);
    // An empty selection equals no index, so then no row is filled.
    const bool chosen = selected == i;
    const bool aimed = widgets.owned_item(key, "ListItem", id.name, rect, chosen);
    if (chosen) {
      list.AddRectFilled(min, max, theme::packed(palette.accent_soft), px(6));
    } else if (sense.hovered && usable) {
      list.AddRectFilled(min, max, theme::packed(palette.hover_fill), px(6));
    }
    const ImVec2 icon_at(min.x + px(kIconLeft), min.y + px(kIconTop));
    icons::paint(list, {icon_at.x, icon_at.y, icon_at.x + px(kIconBox), icon_at.y + px(kIconBox)}, "badge-check",
                 px(kIconSize), theme::packed(usable ? palette.accent : palette.text_muted));
    // Below a width of 50 the room would be negative, so it stops at 0.
    const float room = std::max(width - px(kTextRoom), 0.0f);
    const std::string details = id_details(id);
    const bool name_cut = draw_line(list, theme::semibold(13), ImVec2(min.x + px(kTextLeft), min.y + px(kNameTop)),
                                    room, theme::packed(usable ? palette.text : palette.text_muted), id.name);
    const bool details_cut =
        draw_line(list, theme::proportional(11.5f), ImVec2(min.x + px(kTextLeft), min.y + px(kDetailsTop)), room,
                  theme::packed(palette.text_muted), details);
    // The texts go in as arguments to "%s", so a percent sign in a name is not taken for a format.
    if ((name_cut || details_cut) && sense.hovered) ImGui::SetTooltip("%s\n%s", id.name.c_str(), details.c_str());
    // Drawing into the draw list doesn't move the layout cursor; this item takes up the row's
    // height so that the next row starts below it.
    ImGui::Dummy(ImVec2(width, px(kIdRowHeight)));
    // Skipped only after the Dummy, so an unusable ID still takes its place in the list.
    if (!usable) continue;
    if (sense.released || aimed) choice.clicked = i;
    // A double click sets clicked as well, in the line above, so the caller knows which ID to go
    // on with.
    if (sense.released && sense.clicks >= 2) choice.double_clicked = true;
  }
  return choice;
}

}  // namespace vl::desktop::sign_ui
