/*
 * Connects the comment tools to commands, settings, page input and the tool strip. A command makes
 * a tool current; pointer() then hands each page's input to the comment interaction, and the
 * view's comment state carries what is to follow, such as a placed comment, a spot for an
 * attachment or a requested menu. after_canvas() takes each of these out once and turns it into an
 * edit, a file dialog or a popup. styles_ supplies the look of new comments throughout, and unless
 * keep_tool_ is set, adding a comment by placing, composing or attaching returns to the default
 * tool.
 */
#include "comments_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <variant>

#include "attach_file.hpp"
#include "command_table/commands.hpp"
#include "comment_menu.hpp"
#include "composer_window.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/comment_input.hpp"
#include "desktop/canvas/comment_options.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/stored_comment_styles.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "markup_selection.hpp"

namespace vl::desktop {
namespace {

// Lengths before scaling; each passes through ui_scale::px() where it is used.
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
  // Reached only by a value outside the enumerators above, since the switch has no default.
  return "square";
}

// The tag has to be checked first: the payload is a CommentTool's number, as pick() stores it,
// only under the Comment tag.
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
    // Dear ImGui has no crosshair among its cursors, so it shares the four-way arrow with moving.
    case comments::Cursor::Crosshair: return ImGuiMouseCursor_ResizeAll;
  }
  return ImGuiMouseCursor_Arrow;
}

}  // namespace

// Registers a handler for each command whose id names a comment tool and skips the rest. The
// handlers capture this, so the object must outlive the command table and the requests.
void CommentsTool::attach(CommandTable& commands, Requests& requests) {
  for (const command_table::Command& command : command_table::all()) {
    const std::optional<CommentTool> tool = comments::tool_from_id(command.id);
    if (!tool) continue;
    commands.add(command.id, {[this, tool = *tool](Ctx& ctx) { pick(ctx, tool); }, nullptr});
  }
  // Changes just the tool its group's button shows; the current tool stays as it is.
  requests.answer<ShowCommentTool>(
      [this](Ctx&, ShowCommentTool asked) { group_tools_[comments::group(asked.tool)] = asked.tool; });
  requests.expect<OpenCommentProperties>();
  requests.answer<MakeCommentStyleDefault>([this](Ctx& ctx, MakeCommentStyleDefault asked) {
    const DocView* view = ctx.tabs().active_view();
    // Without an active view, or with one whose document the engine does not have, the request is
    // dropped.
    if (const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr) {
      make_default(ctx, *document, {asked.page, asked.index});
    }
  });
}

// Makes the tool current, clears the held one and remembers the tool as the face of its group, so
// that the strip button offers the last one picked.
void CommentsTool::pick(Ctx& ctx, CommentTool tool) {
  ctx.tools().current() = QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(tool)};
  ctx.tools().held().reset();
  group_tools_[comments::group(tool)] = tool;
}

void CommentsTool::attach_settings(SettingTable& settings) {
  // Both functions work on styles_ itself, so loaded values apply to the next comment. keep_tool_
  // and group_tools_ are not stored here.
  settings.store(id(), "comment_styles",
                 {[this] { return comments::comment_styles_json(styles_); },
                  [this](const nlohmann::json& value) { comments::read_comment_styles(styles_, value); }});
}

// Runs the comment interaction for one page and returns whether the pointer belongs to the
// comments this frame.
bool CommentsTool::pointer(PageCtx& page) {
  const QuickTool& current = page.ctx.tools().current();
  const std::optional<CommentTool> tool = current_comment_tool(current);
  // Set before the early return below, so the preview look follows the current tool even on a page
  // whose pointer is taken.
  comments_of(page.view).preview_look = tool ? std::optional(styles_.get(*tool)) : std::nullopt;
  // A field the form tool took is not the comments'.
  if (page.taken) return false;
  comments::PageContext context{
      current, page.page, page.placement, page.geometry, page.document.view().annotations, page.document.can_comment()};
  if (const std::optional<comments::CommentRef> selected = comments_of(page.view).selection) {
    context.selected_aspect = canvas_state(page.view).signature_drag.aspect_for(selected->page, selected->index);
  }
  // Asked before page_interaction(), which works on the same state and may change what the answer
  // depends on.
  const bool owned = comments::owns_pointer(comments_of(page.view), context, page.input);
  comments::PageOutcome outcome = comments::page_interaction(comments_of(page.view), context, page.input);
  if (outcome.cursor) page.cursors.first = cursor_shape(*outcome.cursor);
  // Edits are queued on the page here, not applied while it is being handled.
  if (outcome.edit) page.edits.push_back(std::move(*outcome.edit));
  return owned || outcome.consumed;
}

// Carries out what the canvas left in the view's state. The composer comes last, so one opened by
// mark_up_selection() is already drawn in the same frame.
void CommentsTool::after_canvas(Ctx& ctx, DocView& view) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document) return;
  if (canvas_state(view).selection_finished) mark_up_selection(ctx, view, *document);
  // Exchanging with nullopt consumes the request; left in place, it would open the file dialog
  // again on the next frame.
  if (const auto at = std::exchange(comments_of(view).attach_at, std::nullopt)) {
    pick_attachment(ctx, view, at->first, at->second);
  }
  const Settings& settings = ctx.settings();
  if (std::optional<comments::PlacedComment> placed = std::exchange(comments_of(view).placed, std::nullopt)) {
    ctx.edits().apply(view.id, comments::add_comment_edit(placed->page, placed->tool, std::move(placed->kind), {},
                                                          styles_, settings.author));
    if (!keep_tool_) ctx.tools().current() = QuickTool{};
  }
  use_composer(ctx, view, *document);
}

// Turns a finished text selection into a comment when a markup tool or Replace is current. Markup
// is applied at once, while a replacement first needs its text, so its quadrilaterals are parked
// in the state and the composer is opened.
void CommentsTool::mark_up_selection(Ctx& ctx, DocView& view, const engine::Document& document) {
  canvas::CanvasState& state = canvas_state(view);
  const std::optional<CommentTool> tool = current_comment_tool(ctx.tools().current());
  const bool replace = tool == CommentTool::Replace;
  const std::optional<annot::TextMarkupKind> kind = tool ? comments::markup_kind(*tool) : std::nullopt;
  // Checked before the selection is taken, so that with any other tool, or without permission to
  // comment, the selected text stays selected.
  if ((!kind && !replace) || !state.text_selection || !document.can_comment()) return;
  // From here the selection is gone, even if one of the checks below gives up.
  const canvas::TextSelection selection = *std::exchange(state.text_selection, std::nullopt);
  const render::text::PageText* text = state.texts.find(selection.page);
  // The page number comes from the selection, so its range is checked before it indexes the pages.
  if (!text || selection.page >= document.view().pages.size()) return;
  // The replacement's strike-out takes the same quadrilaterals as a highlight.
  std::optional<annot::NewAnnotation> comment = canvas::markup_comment(
      selection, *text, document.view().pages[selection.page], kind.value_or(annot::TextMarkupKind::Strikethrough),
      styles_.get(*tool), ctx.settings().author);
  if (!comment) return;
  if (!replace) {
    ctx.edits().apply(view.id, engine::AddComment{std::move(*comment)});
    return;
  }
  // For a replacement the new annotation serves only to work out these quadrilaterals; the rest of
  // it is dropped.
  auto quads = std::get<annot::AnnotKind::TextMarkup>(comment->kind.value()).quads;
  // The composer hangs from the selection's top-right corner.
  annot::Point corner{quads[0][0], quads[0][1]};
  for (const annot::Quad& q : quads) {
    // Each quadrilateral alternates x and y. Points (10, 20), (50, 20), (10, 32) and (50, 32) give
    // (50, 32), which is top right because PDF y grows upwards.
    for (std::size_t i = 0; i < q.size(); i += 2) corner = {std::max(corner.x, q[i]), std::max(corner.y, q[i + 1])};
  }
  comments_of(view).replace_rects = std::move(quads);
  comments::open_composer(
      comments_of(view),
      comments::Composer{
          .kind = comments::ComposerKind::Replacement, .page = selection.page, .anchor = corner, .text = {}});
}

// Draws the composer and then the context menu, and carries out what either of them returns.
void CommentsTool::use_composer(Ctx& ctx, DocView& view, const engine::Document& document) {
  Settings& settings = ctx.settings();
  const theme::Palette& palette = ctx.palette();
  if (std::optional<engine::Edit> edit =
          comments::composer_window(ctx.widgets(), view, document.view(), styles_, settings.author, palette)) {
    ctx.edits().apply(view.id, std::move(*edit));
  }
  // The exchange comes first in the condition, so the flag is cleared even when the tool is kept.
  if (std::exchange(comments_of(view).composer_committed, false) && !keep_tool_) ctx.tools().current() = QuickTool{};

  constexpr const char* kMenu = "comment-menu";
  // Opened once per request; doing so every frame would bring the menu back after it was closed.
  // OpenPopup and BeginPopup need the same name at the same ID level.
  if (std::exchange(comments_of(view).menu_requested, false)) ImGui::OpenPopup(kMenu);
  if (!ImGui::BeginPopup(kMenu)) return;
  std::optional<std::string> copied;
  std::optional<comments::MenuAction> action =
      comments::context_menu(ctx.widgets(), comments_of(view), document.view().annotations, settings.author,
                             document.can_comment(), palette, copied);
  // Belongs to a successful BeginPopup only, hence the early return above. The action is carried
  // out after it, so edits, dialogs and notices start outside the popup.
  ImGui::EndPopup();
  if (copied) ImGui::SetClipboardText(copied->c_str());
  if (!action) return;
  if (auto* edit = std::get_if<comments::MenuEdit>(&*action)) ctx.edits().apply(view.id, std::move(*edit->edit));
  if (std::holds_alternative<comments::OpenPanel>(*action)) {
    settings.docking.show(RightPanel::Comments);
    settings.comments_panel_closed = false;
  }
  if (const auto* open = std::get_if<comments::OpenProperties>(&*action)) {
    ctx.requests().ask(ctx, OpenCommentProperties{open->comment.page, open->comment.index});
  }
  if (const auto* made = std::get_if<comments::MakeDefault>(&*action)) make_default(ctx, document, made->comment);
}

// Copies a comment's look into the style of the tool that makes such comments. An unknown comment,
// or one that matches no tool, changes nothing and shows no notice.
void CommentsTool::make_default(Ctx& ctx, const engine::Document& document, comments::CommentRef ref) {
  const std::optional<annot::CommentProperties> props = document.comment_style(ref.page, ref.index);
  if (!props) return;
  // This view points into the document's annotation list, which must not change before
  // tool_of_comment() has read it.
  std::string_view intent;
  for (const render::inspect::AnnotationInfo& a : document.view().annotations) {
    if (a.page == ref.page && a.index == ref.index && a.intent) intent = *a.intent;
  }
  // The last ending counts only when exactly two are present. It and the intent accompany the
  // subtype, since one subtype can fit several tools.
  const std::optional<annot::LineEnding> end = props->line_endings && props->line_endings->size() == 2
                                                   ? std::optional(props->line_endings->back())
                                                   : std::nullopt;
  const std::optional<CommentTool> tool = comments::tool_of_comment(props->subtype, intent, end);
  if (!tool) return;
  // A missing colour or width leaves the tool's own value alone, whereas opacity is overwritten
  // every time.
  if (props->colour) styles_.set_color(*tool, *props->colour);
  styles_.set_opacity(*tool, props->opacity);
  if (props->width) styles_.set_line_width(*tool, *props->width);
  // A comment without an interior colour does not clear the tool's fill.
  if (props->interior && comments::has_fill(*tool)) styles_.set_fill(*tool, props->interior);
  // Nouns keep their capital letter in German.
  std::string name(i18n::tr(comments::label(*tool)));
  if (i18n::current().code() != "de") {
    // The cast matters for letters beyond ASCII: tolower() is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  ctx.notices().show(i18n::fill(i18n::tr("New {tool} comments will look like this one"), {{"tool", name}}));
}

// GCC 12 at -O2 and above takes destroying the choice's empty typed-path
// functions for reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Asks for a file and adds it as an attachment at the point once it is chosen. The callback may
// run long after this call, so it keeps the view's id and not a reference to the view.
void CommentsTool::pick_attachment(Ctx& ctx, const DocView& view, std::uint64_t page, annot::Point at) {
  ctx.pickers().choose(
      {.kind = PickerKind::OpenOne,
       .title = std::string(i18n::tr("Attach a file")),
       // An attachment for a document that changed meanwhile is dropped.
       .stamp = ctx.tabs().stamp_if(true, view.id),
       .about = AttachFile{}},
      [this, id = view.id, page, at](Ctx& chosen, std::vector<std::filesystem::path> paths) {
        // Relies on the picker calling back with at least one path.
        const std::filesystem::path& path = paths.front();
        auto bytes = read_document_file(path.string());
        // A failed read shows a notice and leaves the tool current, so the user can click and try
        // again.
        if (!bytes.ok()) {
          chosen.notices().show(i18n::fill(i18n::tr("Couldn't read {name}: {e}"),
                                           {{"name", comments::attachment_name(path)}, {"e", bytes.error()}}));
          return;
        }
        const Settings& settings = chosen.settings();
        // Styles and author are read now, so changes made while the dialog was open count.
        chosen.edits().apply(
            id, comments::attachment_edit(page, at, path, std::move(bytes).value(), styles_, settings.author));
        if (!keep_tool_) chosen.tools().current() = QuickTool{};
      });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Draws one button per tool group, each with a menu of that group's tools. A choice is only
// written to command, for the caller to run.
void CommentsTool::strip_button(Ctx& ctx, float size, std::optional<std::string>& command) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const std::optional<CommentTool> current = current_comment_tool(ctx.tools().current());
  for (std::uint8_t group = 0; group < group_tools_.size(); ++group) {
    const CommentTool shown = group_tools_[group];
    // The group's shown tool decides for all of it: when that command is disabled, neither button
    // nor menu appears.
    if (!ctx.commands().enabled(ctx, comments::command_id(shown))) continue;
    const bool selected = current && comments::group(*current) == group;
    // Each group needs its own popup name, or one button would open every group's menu.
    const std::string menu = "comment-tools-" + std::to_string(group);
    const Widgets::ToolPress press =
        widgets.tool_button(icon(shown), i18n::tr(comments::label(shown)), selected, true, size, palette);
    // Read right after the button, because ImGui reports the rectangle of the last item. The menu
    // opens to the button's right, level with its top.
    const ImVec2 below(ImGui::GetItemRectMax().x + ui_scale::px(kMenuGap), ImGui::GetItemRectMin().y);
    // The first press picks the shown tool; pressing it again once selected, or a secondary press
    // at any time, opens the menu.
    if (press.primary && !selected) {
      command = comments::command_id(shown);
    } else if (press.primary || press.secondary) {
      ImGui::OpenPopup(menu.c_str());
    }
    ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
    if (ImGui::BeginPopup(menu.c_str())) {
      for (const CommentTool tool : kMenuOrder) {
        if (comments::group(tool) != group) continue;
        if (widgets.menu_row(i18n::tr(comments::label(tool)), current == tool, palette)) {
          command = comments::command_id(tool);
          ImGui::CloseCurrentPopup();
        }
      }
      ImGui::EndPopup();
    }
  }
}

// Draws a separator and the current tool's options under the strip; without a comment tool it
// takes up no room.
void CommentsTool::strip_options(Ctx& ctx, float size) {
  const std::optional<CommentTool> current = current_comment_tool(ctx.tools().current());
  if (!current) return;
  const theme::Palette& palette = ctx.palette();
  // The line below goes straight to the draw list and occupies no layout space, so the dummy
  // reserves it and supplies the rectangle to centre the line in.
  ImGui::Dummy(ImVec2(size, ui_scale::px(kSeparatorHeight)));
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const float y = (lo.y + hi.y) / 2, inset = ui_scale::px(kSeparatorInset);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x + inset, y), ImVec2(hi.x - inset, y), theme::packed(palette.outline),
                                      ui_scale::px(1));
  // Works with the same styles_ and keep_tool_ that adding a comment reads.
  comments::tool_options(ctx.widgets(), *current, styles_, keep_tool_, size, palette);
}

}  // namespace vl::desktop
