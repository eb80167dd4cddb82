#include "comments_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <variant>

#include "command_table/commands.hpp"
#include "comment_menu.hpp"
#include "composer_window.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/comment_input.hpp"
#include "desktop/canvas/comment_options.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "markup_selection.hpp"

namespace vl::desktop {
namespace {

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

// The icon a tool's button shows, as the tool hub shows the same tools.
std::string_view icon(CommentTool tool) {
  switch (tool) {
    case CommentTool::Note: return "sticky-note";
    case CommentTool::FreeText: return "type";
    case CommentTool::Callout: return "message-square-quote";
    case CommentTool::Highlight: return "highlighter";
    case CommentTool::Underline: return "underline";
    case CommentTool::StrikeOut: return "strikethrough";
    case CommentTool::Squiggly: return "spline";
    case CommentTool::Caret: return "text-cursor-input";
    case CommentTool::Replace: return "replace";
    case CommentTool::Ink: return "pencil";
    case CommentTool::Line: return "minus";
    case CommentTool::Arrow: return "move-right";
    case CommentTool::Square: return "square";
    case CommentTool::Circle: return "circle";
    case CommentTool::Polyline: return "pen-tool";
    case CommentTool::Polygon: return "pentagon";
    case CommentTool::Cloud: return "cloud";
    case CommentTool::Attach: return "paperclip";
    case CommentTool::Eraser: return "eraser";
  }
  return "square";
}

std::optional<CommentTool> current_comment_tool(const QuickTool& tool) {
  if (tool.tag != QuickToolTag::Comment) return std::nullopt;
  return static_cast<CommentTool>(tool.payload);
}

int cursor_shape(comments::Cursor cursor) {
  switch (cursor) {
    case comments::Cursor::PointingHand: return ImGuiMouseCursor_Hand;
    case comments::Cursor::TextBeam: return ImGuiMouseCursor_TextInput;
    case comments::Cursor::ResizeNwse: return ImGuiMouseCursor_ResizeNWSE;
    case comments::Cursor::ResizeNesw: return ImGuiMouseCursor_ResizeNESW;
    case comments::Cursor::ResizeHorizontal: return ImGuiMouseCursor_ResizeEW;
    case comments::Cursor::ResizeVertical: return ImGuiMouseCursor_ResizeNS;
    case comments::Cursor::Move:
    case comments::Cursor::Crosshair: return ImGuiMouseCursor_ResizeAll;
  }
  return ImGuiMouseCursor_Arrow;
}

}  // namespace

void CommentsTool::attach(CommandTable& commands, Requests& requests) {
  for (const command_table::Command& command : command_table::all()) {
    const std::optional<CommentTool> tool = comments::tool_from_id(command.id);
    if (!tool || !placed_here(*tool)) continue;
    commands.add(command.id, {[this, tool = *tool](Ctx& ctx) { pick(ctx, tool); }, nullptr});
  }
  requests.answer<ShowCommentTool>(
      [this](Ctx&, ShowCommentTool asked) { group_tools_[comments::group(asked.tool)] = asked.tool; });
}

void CommentsTool::pick(Ctx& ctx, CommentTool tool) {
  ctx.tools().current() = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(tool)};
  ctx.tools().held().reset();
  group_tools_[comments::group(tool)] = tool;
}

bool CommentsTool::pointer(PageCtx& page) {
  const QuickTool& current = page.ctx.tools().current();
  const std::optional<CommentTool> tool = current_comment_tool(current);
  page.view.comments.preview_look = tool ? std::optional(page.ctx.settings().comment_styles.get(*tool)) : std::nullopt;
  // A field the form tool took is not the comments'.
  if (page.taken) return false;
  const comments::PageContext context{
      current, page.page, page.placement, page.geometry, page.document.view().annotations, page.document.can_comment()};
  const bool owned = comments::owns_pointer(page.view.comments, context, page.input);
  const comments::PageOutcome outcome =
      comments::page_interaction(page.view.comments, context, page.input, page.view.organise.pending_edit);
  if (outcome.cursor) page.cursors.first = cursor_shape(*outcome.cursor);
  return owned || outcome.consumed;
}

void CommentsTool::after_canvas(Ctx& ctx, DocView& view) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document) return;
  if (view.selection_finished) mark_up_selection(ctx, view, *document);
  const Settings& settings = ctx.settings();
  if (std::optional<comments::PlacedComment> placed = std::exchange(view.comments.placed, std::nullopt)) {
    view.organise.queue(comments::add_comment_edit(placed->page, placed->tool, std::move(placed->kind), {},
                                                   settings.comment_styles, settings.author));
    if (!keep_tool_) ctx.tools().current() = QuickTool{};
  }
  use_composer(ctx, view, *document);
}

void CommentsTool::mark_up_selection(Ctx& ctx, DocView& view, const engine::Document& document) {
  const std::optional<CommentTool> tool = current_comment_tool(ctx.tools().current());
  const bool replace = tool == CommentTool::Replace;
  const std::optional<annot::TextMarkupKind> kind = tool ? comments::markup_kind(*tool) : std::nullopt;
  if ((!kind && !replace) || !view.text_selection || !document.can_comment()) return;
  const canvas::TextSelection selection = *std::exchange(view.text_selection, std::nullopt);
  const render::text::PageText* text = view.texts.find(selection.page);
  if (!text || selection.page >= document.view().pages.size()) return;
  // The replacement's strike-out takes the same quadrilaterals as a highlight.
  std::optional<annot::NewAnnotation> comment = canvas::markup_comment(
      selection, *text, document.view().pages[selection.page], kind.value_or(annot::TextMarkupKind::Strikethrough),
      ctx.settings().comment_styles.get(*tool), ctx.settings().author);
  if (!comment) return;
  if (!replace) {
    view.organise.queue(engine::AddComment{std::move(*comment)});
    return;
  }
  auto quads = std::get<annot::AnnotKind::TextMarkup>(comment->kind.value()).quads;
  // The composer hangs from the selection's top-right corner.
  annot::Point corner{quads[0][0], quads[0][1]};
  for (const annot::Quad& q : quads) {
    for (std::size_t i = 0; i < q.size(); i += 2) corner = {std::max(corner.x, q[i]), std::max(corner.y, q[i + 1])};
  }
  view.comments.replace_rects = std::move(quads);
  comments::open_composer(
      view.comments,
      comments::Composer{
          .kind = comments::ComposerKind::Replacement, .page = selection.page, .anchor = corner, .text = {}});
}

void CommentsTool::use_composer(Ctx& ctx, DocView& view, const engine::Document& document) {
  Settings& settings = ctx.settings();
  const theme::Palette& palette = ctx.palette();
  if (std::optional<engine::Edit> edit = comments::composer_window(ctx.widgets(), view, document.view(),
                                                                   settings.comment_styles, settings.author, palette)) {
    view.organise.queue(std::move(*edit));
  }
  if (std::exchange(view.comments.composer_committed, false) && !keep_tool_) ctx.tools().current() = QuickTool{};

  constexpr const char* kMenu = "comment-menu";
  if (std::exchange(view.comments.menu_requested, false)) ImGui::OpenPopup(kMenu);
  if (!ImGui::BeginPopup(kMenu)) return;
  std::optional<std::string> copied;
  std::optional<comments::MenuAction> action =
      comments::context_menu(ctx.widgets(), view.comments, document.view().annotations, settings.author,
                             document.can_comment(), palette, copied);
  ImGui::EndPopup();
  if (copied) ImGui::SetClipboardText(copied->c_str());
  if (!action) return;
  if (auto* edit = std::get_if<comments::MenuEdit>(&*action)) view.organise.queue(std::move(*edit->edit));
  if (std::holds_alternative<comments::OpenPanel>(*action)) {
    settings.docking.right_panel = RightPanel::Comments;
    settings.comments_panel_closed = false;
  }
}

void CommentsTool::strip_button(Ctx& ctx, float size, std::optional<std::string>& command) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const std::optional<CommentTool> current = current_comment_tool(ctx.tools().current());
  for (std::uint8_t group = 0; group < group_tools_.size(); ++group) {
    const CommentTool shown = group_tools_[group];
    if (!placed_here(shown) || !ctx.commands().enabled(ctx, comments::command_id(shown))) continue;
    const bool selected = current && comments::group(*current) == group;
    const std::string menu = "comment-tools-" + std::to_string(group);
    const Widgets::ToolPress press =
        widgets.tool_button(icon(shown), i18n::tr(comments::label(shown)), selected, true, size, palette);
    const ImVec2 below(ImGui::GetItemRectMax().x + ui_scale::px(kMenuGap), ImGui::GetItemRectMin().y);
    if (press.primary && !selected) {
      command = comments::command_id(shown);
    } else if (press.primary || press.secondary) {
      ImGui::OpenPopup(menu.c_str());
    }
    ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
    if (ImGui::BeginPopup(menu.c_str())) {
      for (const CommentTool tool : kMenuOrder) {
        if (comments::group(tool) != group || !placed_here(tool)) continue;
        if (widgets.menu_row(i18n::tr(comments::label(tool)), current == tool, palette)) {
          command = comments::command_id(tool);
          ImGui::CloseCurrentPopup();
        }
      }
      ImGui::EndPopup();
    }
  }
}

void CommentsTool::strip_options(Ctx& ctx, float size) {
  const std::optional<CommentTool> current = current_comment_tool(ctx.tools().current());
  if (!current) return;
  const theme::Palette& palette = ctx.palette();
  ImGui::Dummy(ImVec2(size, ui_scale::px(kSeparatorHeight)));
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const float y = (lo.y + hi.y) / 2, inset = ui_scale::px(kSeparatorInset);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x + inset, y), ImVec2(hi.x - inset, y), theme::packed(palette.outline),
                                      ui_scale::px(1));
  comments::tool_options(ctx.widgets(), *current, ctx.settings().comment_styles, keep_tool_, size, palette);
}

}  // namespace vl::desktop
