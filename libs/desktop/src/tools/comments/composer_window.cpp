/*
 * Draws the open composer as an ImGui window that is placed anew each frame from the page's
 * placement, so it follows the page as the view scrolls or zooms. The text being typed lives in
 * the view's comment state and not in the window, which is why the window can vanish and return
 * without losing it. Cancel drops that state; OK passes it to commit_composer, whose result goes
 * back to the caller.
 */
#include "composer_window.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/comment_layer.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/ui_scale.hpp"
#include "shell/key.hpp"

namespace vl::desktop::comments {
namespace {

// Right of the anchor, so that the window does not hide the spot itself.
constexpr float kOffsetX = 12;
constexpr float kTextWidth = 260;
constexpr float kTextHeight = 84;
constexpr float kPadding = 10;

}  // namespace

std::optional<engine::Edit> composer_window(Widgets& widgets, DocView& view,
                                            const render::inspect::OpenedDocument& document,
                                            const CommentStyles& styles, std::string_view author,
                                            const theme::Palette& palette) {
  CommentState& state = comments_of(view);
  if (!state.composer) return std::nullopt;
  const std::uint64_t page = state.composer->page;
  const canvas::PagePlacement* placement = placement_of(view, page);
  // The second test guards the indexing of document.pages below, for a composer whose page number
  // is past the end of the document as it is now.
  if (!placement || page >= document.pages.size()) return std::nullopt;
  const PageContext context{QuickTool{}, page, *placement, &document.pages[page], document.annotations, true};
  const ScreenPoint at = pdf_to_screen(context, state.composer->anchor);

  ImGui::SetNextWindowPos(ImVec2(at[0] + ui_scale::px(kOffsetX), at[1]));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kPadding), ui_scale::px(kPadding)));
  // ImGui tells windows apart by this name, so the view's id gives each document a composer window
  // of its own.
  const std::string name = "comment-composer##" + std::to_string(view.id);
  ImGui::Begin(name.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav);
  // Over the pages and the tool strip while it is open.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // The box is known by the title over it.
  const std::string_view title = i18n::tr(composer_title(state.composer->kind));
  widgets.label(title);
  widgets.text_area("##composer-text", state.composer->text, {ui_scale::px(kTextWidth), ui_scale::px(kTextHeight)},
                    ImGui::IsWindowAppearing(), i18n::tr(composer_hint(state.composer->kind)), 0, false, title);
  // Escape counts only while this window or a child of it has the focus, so a press meant for
  // something else does not discard the text.
  const bool escape = ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows) &&
                      ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape));
  const bool commit = widgets.pill_button(i18n::tr("OK"), true, palette);
  ImGui::SameLine();
  const bool cancel = widgets.pill_button(i18n::tr("Cancel"), false, palette) || escape;
  ImGui::End();
  // The pops match the one style variable and three colors pushed above, and come before the
  // returns below so that each path leaves ImGui's stacks balanced.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(3);
  // Tested before the commit, so Escape wins if both arrive in one frame. The composer is reset
  // only here, after the window's last use of its text and kind.
  if (cancel) {
    state.composer.reset();
    return std::nullopt;
  }
  if (!commit) return std::nullopt;
  return commit_composer(state, styles, author);
}

}  // namespace vl::desktop::comments
