#include "scrolled_body.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <array>

#include "desktop/core/dialog_host.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kLeast = 96;  // the body's height however small the window
// The body takes the width its content grew to, as the dialog's window
// does: rows that flow onto a new line where a window stops growing
// (Widgets::flow) keep to one here, as they did in the dialog itself.
constexpr ImGuiWindowFlags kGrows = ImGuiWindowFlags_AlwaysAutoResize;

// The body's content reaches width at least, as a row laid out for it
// would: what it draws measures the room it has against that
// (Widgets::content_right), as it did in the dialog's own window.
void reach(float width) {
  ImGuiWindow& body = *ImGui::GetCurrentWindow();
  body.DC.CursorMaxPos.x = std::max(body.DC.CursorMaxPos.x, body.Pos.x - body.Scroll.x + width);
}

}  // namespace

ScrolledBody::ScrolledBody(const char* id, float width) {
  ImGui::PushID(id);
  content_ = ImGui::GetID("##body-content");
  content_wide_ = ImGui::GetID("##body-content-wide");
  end_ = ImGui::GetID("##body-end");
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  ImGuiStorage& storage = window.StateStorage;
  // What an earlier opening measured, at another size perhaps, goes.
  if (ImGui::IsWindowAppearing()) {
    for (const ImGuiID key : {content_, content_wide_, end_}) storage.SetFloat(key, 0);
  }
  const float content = storage.GetFloat(content_, 0);
  const ImGuiStyle& style = ImGui::GetStyle();
  // What the window drew after the body last frame: the closing row and
  // whatever lies under it; before the first measure, a row of buttons.
  const float ended = storage.GetFloat(end_, 0);
  const float below = ended > 0 ? std::max(window.ContentSize.y + window.WindowPadding.y - ended, 0.0f)
                                : 2 * style.ItemSpacing.y + ImGui::GetFrameHeight();
  const std::array<float, 2> room = dialog_content_room();
  const float top = ImGui::GetCursorPosY() - window.WindowPadding.y;
  const float most = std::max(room[1] - top - below, ui_scale::px(kLeast));
  const float shown = std::max(room[0] - (ImGui::GetCursorPosX() - window.WindowPadding.x), 1.0f);
  if (content <= 0) {
    // The first frame measures what the body draws, short and without a
    // scroll bar: the window never outgrows the screen while it does.
    ImGui::BeginChild("##body", ImVec2(std::min(width, shown), std::min(ui_scale::px(kLeast), most)), false,
                      kGrows | ImGuiWindowFlags_NoScrollbar);
    reach(width);
    return;
  }
  const float height = std::min(content, most);
  const bool scrolls = content > height + 0.5f;
  // As wide as its content grew, when that is wider than laid out for.
  const float widest = std::max(width, storage.GetFloat(content_wide_, 0));
  const float wide = std::min(widest + (scrolls ? style.ScrollbarSize : 0), shown);
  ImGui::BeginChild("##body", ImVec2(wide, height), false, kGrows | ImGuiWindowFlags_HorizontalScrollbar);
  reach(width);
}

ScrolledBody::~ScrolledBody() {
  // A table counts the width its columns want in the ideal extent, even
  // where they run past the region.
  const ImGuiWindow& body = *ImGui::GetCurrentWindow();
  const float high = std::max(body.DC.CursorMaxPos.y, body.DC.IdealMaxPos.y) - body.Pos.y + body.Scroll.y;
  const float wide = std::max(body.DC.CursorMaxPos.x, body.DC.IdealMaxPos.x) - body.Pos.x + body.Scroll.x;
  ImGui::EndChild();
  // Kept in the dialog's window, which outlives the body's.
  ImGuiStorage& storage = ImGui::GetCurrentWindow()->StateStorage;
  storage.SetFloat(content_, std::max(high, 1.0f));
  // Never narrower while open: the window fits its content a frame late,
  // and a body narrowing after it widened would leave its closing row
  // short of the window's edge meanwhile.
  storage.SetFloat(content_wide_, std::max(wide, storage.GetFloat(content_wide_, 0)));
  storage.SetFloat(end_, ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y);
  ImGui::PopID();
}

}  // namespace vl::desktop
