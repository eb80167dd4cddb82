// The comment tools this program places, picked by their commands or from
// the quick tool strip: the text-markup tools turn a finished text
// selection into their comment; Replace opens the composer for the new
// text; the others shape one on a page, which gets the tool's look and
// the author here, or open the composer for its text (one undo step
// each). After a placement the tool goes back to Select unless it is
// kept. The composer, the page's comment menu and the current tool's
// options are drawn here too.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <variant>

#include "desktop/app.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/comment_menu.hpp"
#include "desktop/canvas/comment_options.hpp"
#include "desktop/canvas/composer_window.hpp"
#include "desktop/canvas/markup_selection.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

// These sizes are unscaled and go through ui_scale::px wherever they are used.
constexpr float kStripOffset = 14;  // from the canvas's top-left corner
constexpr float kStripMargin = 4;
constexpr float kStripRounding = 10;
constexpr float kButton = 32;
constexpr float kMenuGap = 6;
constexpr float kSeparatorHeight = 9;
constexpr float kSeparatorInset = 6;

// The group menus' tools in their order.
constexpr CommentTool kMenuOrder[] = {
    CommentTool::Note,      CommentTool::FreeText,  CommentTool::Callout,  CommentTool::Attach, CommentTool::Highlight,
    CommentTool::Underline, CommentTool::StrikeOut, CommentTool::Squiggly, CommentTool::Caret,  CommentTool::Replace,
    CommentTool::Ink,       CommentTool::Line,      CommentTool::Arrow,    CommentTool::Square, CommentTool::Circle,
    CommentTool::Polyline,  CommentTool::Polygon,   CommentTool::Cloud,    CommentTool::Eraser,
};

// Whether this program places the tool's comments: attaching a file needs
// a dialog first.
bool placed_here(CommentTool tool) { return tool != CommentTool::Attach; }

// The short text a tool's button shows.
std::string_view glyph(CommentTool tool) {
  // Attach has no case and would show "?", but the strip skips it before asking for a glyph.
  switch (tool) {
    case CommentTool::Note: return "N";
    case CommentTool::FreeText: return "T";
    case CommentTool::Callout: return "Co";
    case CommentTool::Highlight: return "Hi";
    case CommentTool::Underline: return "U";
    case CommentTool::StrikeOut: return "S";
    case CommentTool::Squiggly: return "~";
    case CommentTool::Caret: return "^";
    case CommentTool::Replace: return "Rp";
    case CommentTool::Ink: return "Dr";
    case CommentTool::Line: return "/";
    case CommentTool::Arrow: return "->";
    case CommentTool::Square: return "[]";
    case CommentTool::Circle: return "()";
    case CommentTool::Polyline: return "W";
    case CommentTool::Polygon: return "<>";
    case CommentTool::Cloud: return "Cl";
    case CommentTool::Eraser: return "Er";
    default: return "?";
  }
}

// The payload is the tool's number as pick_comment_tool stored it. It means a comment tool only
// under the Comment tag, so the tag is tested before the cast.
std::optional<CommentTool> current_comment_tool(const QuickTool& tool) {
  if (tool.tag != QuickToolTag::Comment) return std::nullopt;
  return static_cast<CommentTool>(tool.payload);
}

}  // namespace

// True only for ids that pick_comment_tool would accept, as both make the same two tests. Keep
// them in step, or a command would be claimed here and then do nothing there.
bool App::is_comment_tool_command(std::string_view id) {
  const std::optional<CommentTool> tool = comments::tool_from_id(id);
  return tool && placed_here(*tool);
}

void App::pick_comment_tool(std::string_view id) {
  const std::optional<CommentTool> tool = comments::tool_from_id(id);
  if (!tool || !placed_here(*tool)) return;
  tools_.current() = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(*tool)};
  // A tool still being held would otherwise outlive the new choice. The strip's Select and Hand
  // buttons clear it in the same way.
  tools_.held().reset();
  // The group remembers its last tool, and the strip shows that one as the group's button. After
  // picking Arrow, the button for Arrow's group is Arrow until another tool of that group is
  // picked.
  group_tools_[comments::group(*tool)] = *tool;
}

void App::mark_up_selection(DocView& view, const engine::Document& document) {
  const std::optional<CommentTool> tool = current_comment_tool(tools_.current());
  const bool replace = tool == CommentTool::Replace;
  const std::optional<annot::TextMarkupKind> kind = tool ? comments::markup_kind(*tool) : std::nullopt;
  // Past this line the tool is known to be set, because both a markup kind and Replace imply one.
  // That is what makes the later *tool valid.
  if ((!kind && !replace) || !view.text_selection || !document.can_comment()) return;
  // The selection is taken out of the view before the remaining checks, so it is used up at most
  // once, even if the page's text turns out to be missing.
  const canvas::TextSelection selection = *std::exchange(view.text_selection, std::nullopt);
  const render::text::PageText* text = view.texts.find(selection.page);
  // The page number comes from the selection and indexes the document's pages below, so it is
  // checked against the current page count.
  if (!text || selection.page >= document.view().pages.size()) return;
  // The replacement's strike-out takes the same quadrilaterals as a highlight.
  std::optional<annot::NewAnnotation> comment = canvas::markup_comment(
      selection, *text, document.view().pages[selection.page], kind.value_or(annot::TextMarkupKind::Strikethrough),
      settings_.comment_styles.get(*tool), settings_.author);
  if (!comment) return;
  if (!replace) {
    view.organise.queue(engine::AddComment{std::move(*comment)});
    return;
  }
  // For Replace the built comment isn't queued. Only its quadrilaterals are kept, for the composer
  // to use once the new text is written.
  auto quads = std::get<annot::AnnotKind::TextMarkup>(comment->kind.value()).quads;
  // The composer hangs from the selection's top-right corner.
  annot::Point corner{quads[0][0], quads[0][1]};
  // Each quadrilateral holds x at even and y at odd positions. Taking the largest of each over all
  // of them gives the corner: lines that end at x 300, y 700 and x 120, y 680 yield (300, 700).
  // Page y grows upwards here, so the largest y is the top.
  for (const annot::Quad& q : quads) {
    for (std::size_t i = 0; i < q.size(); i += 2) corner = {std::max(corner.x, q[i]), std::max(corner.y, q[i + 1])};
  }
  // Moved only now, since the loop above still reads the quadrilaterals.
  view.comments.replace_rects = std::move(quads);
  comments::open_composer(
      view.comments,
      comments::Composer{
          .kind = comments::ComposerKind::Replacement, .page = selection.page, .anchor = corner, .text = {}});
}

void App::prepare_comment_preview(DocView& view) const {
  const std::optional<CommentTool> tool = current_comment_tool(tools_.current());
  // The look is a copy of the tool's current style, or nothing when no comment tool is chosen, so
  // an earlier tool's look doesn't linger in the preview.
  view.comments.preview_look = tool ? std::optional(settings_.comment_styles.get(*tool)) : std::nullopt;
}

void App::add_placed_comment(DocView& view) {
  // Exchanging with nullopt empties the slot, so one placement queues one edit however often this
  // runs.
  std::optional<comments::PlacedComment> placed = std::exchange(view.comments.placed, std::nullopt);
  if (!placed) return;
  view.organise.queue(comments::add_comment_edit(placed->page, placed->tool, std::move(placed->kind), {},
                                                 settings_.comment_styles, settings_.author));
  if (!keep_comment_tool_) tools_.current() = QuickTool{};
}

void App::use_comment_composer(DocView& view, const engine::Document& document) {
  const theme::Palette& palette = theme::palette(dark_in_effect());
  // The composer returns an edit when it has one to make. Whether the tool goes back to Select is
  // decided apart from that, by the committed flag below.
  if (std::optional<engine::Edit> edit = comments::composer_window(
          widgets_, view, document.view(), settings_.comment_styles, settings_.author, palette)) {
    view.organise.queue(std::move(*edit));
  }
  // The exchange stands first in the condition so that the flag is cleared even when the tool is
  // kept. In the other order a kept tool would leave it set, and it would take effect later, once
  // keeping was switched off.
  if (std::exchange(view.comments.composer_committed, false) && !keep_comment_tool_) tools_.current() = QuickTool{};

  constexpr const char* kMenu = "comment-menu";
  // The request opens the popup once. From then on ImGui keeps it open and BeginPopup reports
  // whether it still is.
  if (std::exchange(view.comments.menu_requested, false)) ImGui::OpenPopup(kMenu);
  if (!ImGui::BeginPopup(kMenu)) return;
  std::optional<std::string> copied;
  std::optional<comments::MenuAction> action = comments::context_menu(
      widgets_, view.comments, document.view().annotations, settings_.author, document.can_comment(), palette, copied);
  ImGui::EndPopup();
  // The menu only fills in the text and the action. Both are acted on after EndPopup, with the
  // popup's drawing finished.
  if (copied) ImGui::SetClipboardText(copied->c_str());
  if (!action) return;
  if (auto* edit = std::get_if<comments::MenuEdit>(&*action)) view.organise.queue(std::move(*edit->edit));
  if (std::holds_alternative<comments::OpenPanel>(*action)) {
    // Showing the panel takes both settings: which panel is on the right, and that the comments
    // panel isn't closed.
    settings_.docking.right_panel = RightPanel::Comments;
    settings_.comments_panel_closed = false;
  }
}

void App::draw_quick_strip(Rect canvas) {
  const theme::Palette& palette = theme::palette(dark_in_effect());
  ImGui::SetNextWindowPos(ImVec2(canvas[0] + ui_scale::px(kStripOffset), canvas[1] + ui_scale::px(kStripOffset)));
  // A raised card over the pages, like the find bar.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kStripMargin), ui_scale::px(kStripMargin)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(kStripRounding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ui_scale::px(1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::Begin("quick-bar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // ImGui reads the window's colours, padding, rounding and border in Begin, so they can be popped
  // straight after it. The group menus opened further down then don't inherit them.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  // Unlike the window styles, the spacing applies to each item, so it stays pushed until after
  // End.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, ui_scale::px(2)));
  const float size = ui_scale::px(kButton);
  if (widgets_
          .tool_button("Sel", i18n::tr("Select (V)"), tools_.current().tag == QuickToolTag::None, false, size, palette)
          .primary) {
    tools_.current() = QuickTool{};
    tools_.held().reset();
  }
  if (widgets_
          .tool_button("Hand", i18n::tr("Hand (H)"), tools_.current().tag == QuickToolTag::Hand, false, size, palette)
          .primary) {
    tools_.current() = QuickTool{QuickToolTag::Hand};
    tools_.held().reset();
  }
  std::optional<std::string> command;
  // Read after the Select and Hand buttons, so a click on either already leaves the groups
  // unselected in this frame.
  const std::optional<CommentTool> current = current_comment_tool(tools_.current());
  for (std::uint8_t group = 0; group < group_tools_.size(); ++group) {
    const CommentTool shown = group_tools_[group];
    // Skipping here drops the group's button together with its menu, so a group whose remembered
    // tool is disabled can't be opened from the strip.
    if (!placed_here(shown) || !command_enabled(comments::command_id(shown))) continue;
    const bool selected = current && comments::group(*current) == group;
    const std::string menu = "comment-tools-" + std::to_string(group);
    const Widgets::ToolPress press =
        widgets_.tool_button(glyph(shown), i18n::tr(comments::label(shown)), selected, true, size, palette);
    // Despite the name, this point is to the right of the button, level with its top. It reads the
    // last item's rectangle, so no other item may come between the button and this line.
    const ImVec2 below(ImGui::GetItemRectMax().x + ui_scale::px(kMenuGap), ImGui::GetItemRectMin().y);
    // The first click picks the group's remembered tool. A click on a group already in use opens
    // its menu, as a secondary click does at any time. With Ink current, clicking Ink's group
    // again lists that group's tools.
    if (press.primary && !selected) {
      command = comments::command_id(shown);
    } else if (press.primary || press.secondary) {
      ImGui::OpenPopup(menu.c_str());
    }
    // The position applies only as the popup appears, so it isn't forced in later frames.
    ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
    if (ImGui::BeginPopup(menu.c_str())) {
      for (const CommentTool tool : kMenuOrder) {
        if (comments::group(tool) != group || !placed_here(tool)) continue;
        if (widgets_.menu_row(i18n::tr(comments::label(tool)), current == tool, palette)) {
          command = comments::command_id(tool);
          ImGui::CloseCurrentPopup();
        }
      }
      ImGui::EndPopup();
    }
  }
  tools_.strip_buttons(ctx_, size, command);
  // The options belong to the tool that was current when the strip was drawn. One picked in this
  // frame shows its options from the next, since its command hasn't run yet.
  if (current) {
    ImGui::Dummy(ImVec2(size, ui_scale::px(kSeparatorHeight)));
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const float y = (lo.y + hi.y) / 2, inset = ui_scale::px(kSeparatorInset);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x + inset, y), ImVec2(hi.x - inset, y),
                                        theme::packed(palette.outline), ui_scale::px(1));
    comments::tool_options(widgets_, *current, settings_.comment_styles, keep_comment_tool_, size, palette);
  }
  ImGui::End();
  ImGui::PopStyleVar();
  // The command waits until the window is ended and the style restored. Running it inside the loop
  // could change the group's tools and the current tool while they are still being drawn.
  if (command) {
    if (auto ran = run_command(*command); !ran.ok()) set_notice(ran.error());
  }
}

}  // namespace vl::desktop
