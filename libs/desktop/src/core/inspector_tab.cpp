/*
 * Draws the open Inspector tab for the active document, then carries out what the tab asked for.
 * InspectorTab::draw puts a header and the tab's own strip above a scrolling body and hands each
 * the same InspectorRequests to fill. carry_out runs once both child windows have ended, so a
 * command that closes the document does so after the tab has finished drawing from it. From then
 * on the frame's references may be stale, hence the fresh lookups.
 */
#include "desktop/core/inspector_tab.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/requests/view.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

float px(float points) { return ui_scale::px(points); }

// Inner margins of the panel: left, right, top, bottom.
constexpr float kLeft = 14, kRight = 12, kTop = 12, kBottom = 8;

void header(Ctx& ctx, InspectorTab& tab, TabFrame& frame, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float height = px(InspectorTab::kHeaderHeight);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;

  // The buttons first, from the right edge, so the texts know their room;
  // centred on the header's line as the texts are.
  float right = at.x + width;
  ImGui::SetCursorScreenPos(ImVec2(right - height, at.y + (height - ImGui::GetFrameHeight()) / 2));
  if (widgets.icon_button("x", i18n::tr("Close"), true, height)) requests.close = true;
  right -= height + ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetCursorScreenPos(ImVec2(right, at.y));
  tab.header_buttons(ctx, frame, requests, right);

  float left = at.x;
  // Each text takes its own width or the room left, and the next starts after it, so the title is
  // served first and the note last. At scale 1 with 100 pixels free, a title measuring 70 uses 72
  // and moves left by 80; the next text then has room for 16 and is fitted to that. With 8 or less
  // it is skipped.
  const auto text = [&](const std::string& shown, const theme::Font& font, const theme::Colour& colour) {
    const float room = right - left - px(4);
    if (room <= px(8) || shown.empty()) return;
    const float wanted = text_width(font, shown) + px(2);
    const float used = std::min(wanted, room);
    ImGui::SetCursorScreenPos(ImVec2(left, at.y));
    widgets.fitted_label(shown, {used, height}, font, colour);
    left += used + px(8);
  };
  text(std::string(i18n::tr(tab.title())), theme::semibold(15.5f), palette.text);
  if (const std::optional<std::size_t> count = tab.count(ctx, frame)) {
    text(std::to_string(*count), theme::medium(13), palette.text_muted);
  }
  text(tab.note(ctx, frame), theme::medium(12), palette.accent_strong);
  // The buttons and texts left the cursor along the row, so it goes back to the left edge, below
  // the header.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height + px(6)));
}

}  // namespace

// Text to show, not a key: has_tab looks panels up by panel_name, which this replaces for one tab.
std::string_view panel_title(RightPanel tab) {
  return tab == RightPanel::Accessibility ? "Accessibility Checker" : panel_name(tab);
}

bool has_tab(const PanelHost& panels, RightPanel tab) {
  return panels.find(Slot::Inspector, panel_name(tab)) != nullptr;
}

void InspectorTab::draw(Ctx& ctx, canvas::Rect area) {
  DocView* shown = ctx.tabs().active_view();
  const engine::Document* document = shown ? ctx.engine().document(shown->id) : nullptr;
  if (!document) return;
  TabFrame frame{
      *shown, *document, {area[0] + px(kLeft), area[1] + px(kTop), area[2] - px(kRight), area[3] - px(kBottom)}};
  InspectorRequests requests;
  ImGui::SetCursorScreenPos(ImVec2(frame.area[0], frame.area[1]));
  // The tab's key in the name gives each tab a window of its own, and with it its own scroll
  // position in the body. ImGui takes a size of zero as all the space left, so a tiny area is held
  // at 1.
  ImGui::BeginChild(
      ("inspector-" + std::string(key())).c_str(),
      ImVec2(std::max(frame.area[2] - frame.area[0], 1.0f), std::max(frame.area[3] - frame.area[1], 1.0f)), false,
      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  header(ctx, *this, frame, requests);
  above_body(ctx, frame, requests);
  ImGui::BeginChild("body", ImVec2(0, 0));
  body(ctx, frame, requests);
  ImGui::EndChild();
  ImGui::EndChild();
  carry_out(ctx, frame, std::move(requests));
  // The document may have gone with a request (a command that closed it).
  if (ctx.tabs().active_view() == &frame.view && ctx.engine().document(frame.view.id) == &frame.document) {
    after(ctx, frame);
  }
}

void empty_state(Ctx& ctx, std::string_view icon, std::string_view message) {
  const theme::Palette& palette = ctx.palette();
  ImGui::Dummy(ImVec2(0, px(40)));
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float size = px(36);
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + width, at.y + size}, icon, std::round(size),
               theme::packed(palette.text_muted));
  ImGui::Dummy(ImVec2(width, size + px(8)));
  const std::string text(i18n::tr(message));
  // A message 118 wide in a panel of 300 gets 120 at scale 1 and starts 90 in; one wider than the
  // panel gets the full width and starts at its edge.
  const float text_width = std::min(ImGui::CalcTextSize(text.c_str()).x + px(2), width);
  ImGui::SetCursorScreenPos(ImVec2(at.x + (width - text_width) / 2, ImGui::GetCursorScreenPos().y));
  ctx.widgets().fitted_label(text, {text_width, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(), palette.text_muted);
}

// The requests do not exclude one another: one frame may close the panel, edit, run a command and
// navigate, in that order. A failed command shows its error and does not hold back the navigation.
void carry_out(Ctx& ctx, TabFrame& frame, InspectorRequests requests) {
  // Copied before anything runs, as the view may be gone when the navigation needs the id; after
  // that only the view's address is compared.
  const engine::DocumentId id = frame.view.id;
  if (requests.close) ctx.settings().docking.right_panel.reset();
  if (requests.edit) ctx.edits().apply(id, std::move(*requests.edit));
  if (requests.command) {
    if (auto ran = ctx.commands().run(ctx, *requests.command); !ran.ok()) ctx.notices().show(ran.error());
  }
  if (requests.navigation) {
    // The edit or command may have closed the document.
    const engine::Document* document = ctx.engine().document(id);
    if (!document || ctx.tabs().active_view() != &frame.view) return;
    if (const auto* page = std::get_if<std::size_t>(&*requests.navigation)) {
      ctx.requests().ask(ctx, GoToPage{*page});
    } else {
      ctx.requests().ask(ctx, GoToDestination{std::get<render::inspect::Destination>(*requests.navigation)});
    }
  }
}

}  // namespace vl::desktop
