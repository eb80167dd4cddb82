/*
 * Connects the fill-and-sign tools to commands, the quick strip, the saved-signature rows and the
 * page canvas. Menus and buttons only yield command ids; run_command turns an id into the current
 * tool or a change to the saved signatures. On the canvas, pointer() records where the pointer and
 * click are, and after_canvas() then consumes that record, draws the preview and turns the click
 * into an edit, a dialog or a notice. Textures the preview has replaced pass through two lists
 * before upkeep() destroys them.
 */
#include "fill_sign_tool.hpp"

#include <imgui.h>

#include <cstdint>
#include <string>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "text_entry.hpp"

namespace vl::desktop {
namespace {

using Tool = fill_sign::FillSignTool;

constexpr std::string_view kRemoveSignature = "sign.fill.signature.remove";
constexpr std::string_view kRemoveInitials = "sign.fill.initials.remove";
constexpr std::string_view kChangeSignature = "sign.fill.signature.change";
constexpr std::string_view kChangeInitials = "sign.fill.initials.change";
constexpr float kMenuGap = 6;
constexpr const char* kMenu = "fill-sign-tools";
constexpr QuickToolTag kTags[] = {QuickToolTag::FillSign};

// The strip button's icon: the current tool's, or the signature's.
std::string_view icon(std::optional<Tool> tool) { return tool ? fill_sign::icon(*tool) : "signature"; }

void open_signature_dialog(Ctx& ctx, bool initials, bool from_saved) {
  ctx.requests().ask(ctx, OpenSignatureDialog{initials, from_saved});
}

// Runs any of the ids registered in attach. An id that names no tool ends after the remove or
// change step; a tool id makes the tool current first and then, for Sign or Initials with nothing
// saved, opens the dialog as well, so the tool is already selected while the user creates the
// signature.
void run_command(Ctx& ctx, std::string_view id) {
  Settings& settings = ctx.settings();
  if (id == kRemoveSignature) settings.signature.reset();
  if (id == kRemoveInitials) settings.initials.reset();
  if (id == kChangeSignature || id == kChangeInitials) open_signature_dialog(ctx, id == kChangeInitials, true);
  const std::optional<Tool> tool = fill_sign::tool_from_command(id);
  if (!tool) return;
  ctx.tools().current() = fill_sign::quick_tool(*tool);
  ctx.tools().held().reset();
  if (*tool == Tool::Sign && !settings.signature) open_signature_dialog(ctx, false, false);
  if (*tool == Tool::Initials && !settings.initials) open_signature_dialog(ctx, true, false);
}

// The saved signature and initials: placed with their tools, changed or
// removed; the command chosen.
std::optional<std::string_view> saved_signatures(Ctx& ctx, const std::optional<Tool>& current) {
  // Draws its rows on each call and reports a press rather than acting on it, so the strip's menu
  // and the tool hub can each pass the id on in their own way. Nothing in the settings changes
  // while the rows are being drawn, which is why the reference to them can be held throughout the
  // loop.
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const Settings& settings = ctx.settings();
  std::optional<std::string_view> chosen;
  for (const bool initials : {false, true}) {
    const std::string what(i18n::tr(initials ? "initials" : "signature"));
    const bool saved = initials ? settings.initials.has_value() : settings.signature.has_value();
    const Tool tool = initials ? Tool::Initials : Tool::Sign;
    if (!saved) {
      if (widgets.button(i18n::fill(i18n::tr("Add {what}"), {{"what", what}}))) chosen = fill_sign::command_id(tool);
      continue;
    }
    if (widgets.menu_row(i18n::fill(i18n::tr("Use {what}"), {{"what", what}}), current == tool, palette,
                         i18n::fill(i18n::tr("Place saved {what}"), {{"what", what}}))) {
      chosen = fill_sign::command_id(tool);
    }
    if (widgets.button(i18n::fill(i18n::tr("Change {what}"), {{"what", what}}))) {
      chosen = initials ? kChangeInitials : kChangeSignature;
    }
    ImGui::SameLine();
    if (widgets.button(i18n::fill(i18n::tr("Remove saved {what}"), {{"what", what}}))) {
      chosen = initials ? kRemoveInitials : kRemoveSignature;
    }
  }
  return chosen;
}

}  // namespace

void FillSignTool::attach(CommandTable& commands, Requests& requests) {
  std::vector<std::string_view> ids{kRemoveSignature, kRemoveInitials, kChangeSignature, kChangeInitials};
  for (const Tool tool : fill_sign::kMenuOrder) ids.push_back(fill_sign::command_id(tool));
  // The lambda copies the view, because ids is gone once attach returns. The characters it points
  // to are not copied and must live as long as the command does.
  for (const std::string_view id : ids) commands.add(id, {[id](Ctx& ctx) { run_command(ctx, id); }, nullptr});
  requests.expect<OpenSignatureDialog>();
  // The tool hub's Fill & Sign page lists them too.
  requests.answer<DrawSavedSignatures>([](Ctx& ctx, DrawSavedSignatures asked) {
    // The rows are drawn on each request, but chose is called only in a frame where one of them
    // was pressed.
    if (const auto chosen = saved_signatures(ctx, fill_sign::current_tool(ctx.tools().current()))) asked.chose(*chosen);
  });
  // What the signature dialog asks once a signature or initials are saved.
  requests.answer<UseSignatureTool>([](Ctx& ctx, UseSignatureTool asked) {
    ctx.tools().current() = fill_sign::quick_tool(asked.initials ? Tool::Initials : Tool::Sign);
    ctx.tools().held().reset();
  });
}

std::span<const QuickToolTag> FillSignTool::tags() const { return kTags; }

// Only records the pointer; the edit waits for after_canvas, so the document is not changed from
// here. The result is false even when a click was recorded.
bool FillSignTool::pointer(PageCtx& page) {
  // A fill-and-sign tool places nothing on a comment: the click is the comment's.
  const std::optional<Tool> tool = fill_sign::current_tool(page.ctx.tools().current());
  // The order matters: here is tested before comment_at dereferences it, and geometry before
  // page_input does.
  if (!tool || !page.here || !page.geometry || !page.document.can_comment() ||
      canvas::comment_at(page.document.view(), page.page, page.placement, *page.here)) {
    return false;
  }
  fill_sign::page_input(pointer_, *page.geometry, page.page, page.placement, *page.here, page.input.clicked, *tool);
  return false;
}

void FillSignTool::after_canvas(Ctx& ctx, DocView& view) {
  const engine::Document* document = ctx.engine().document(view.id);
  // Taken and cleared before the document check, so a click is acted on at most once and one whose
  // document is gone is dropped instead of landing in a later frame.
  const fill_sign::PagePointer pointer = std::exchange(pointer_, {});
  if (!document) return;
  const Settings& settings = ctx.settings();
  std::optional<fill_sign::PendingText>& pending = pending_text_.of(view.id);
  const std::optional<fill_sign::PageClick>& click = pointer.click;
  const std::optional<Tool> tool = fill_sign::current_tool(ctx.tools().current());
  if (pointer.hover && tool) preview_picture(ctx, view, *document, *pointer.hover, *tool);
  // The page index was recorded earlier, so it is checked against the document's present page
  // count before it is used below.
  if (click && tool && click->page < document->view().pages.size()) {
    // Without a date language of its own the date speaks the interface's.
    const auto today = [&ctx] {
      const std::optional<std::string_view> language =
          ctx.engine().date_language() ? std::nullopt : std::optional<std::string_view>(i18n::current().code());
      return ctx.engine().format_now_drawable(std::nullopt, language);
    };
    // The context holds references, and today captures ctx by reference, so it is meant for this
    // one place_click call and is not used once an edit has been applied.
    const fill_sign::PlaceContext context{document->view().pages[click->page], settings.signature, settings.initials,
                                          settings.author, today};
    // The outcome holds exactly one alternative, so at most one of the checks below acts. Nothing
    // matches none of them.
    fill_sign::Outcome outcome = fill_sign::place_click(*tool, *click, context, pending);
    if (auto* edit = std::get_if<fill_sign::ApplyEdit>(&outcome)) ctx.edits().apply(view.id, std::move(edit->edit));
    if (auto* edit = std::get_if<fill_sign::ApplySignature>(&outcome)) {
      ctx.edits().apply(view.id, std::move(edit->edit));
    }
    // The click is not kept while the dialog is open: after saving, the user clicks again to place
    // the signature.
    if (std::holds_alternative<fill_sign::NeedSignature>(outcome)) open_signature_dialog(ctx, false, false);
    if (std::holds_alternative<fill_sign::NeedInitials>(outcome)) open_signature_dialog(ctx, true, false);
    if (auto* message = std::get_if<fill_sign::Message>(&outcome)) ctx.notices().show(std::move(message->text));
  }
  // Runs whichever tool is current, so a text already begun stays on the page after a tool change.
  // It comes after place_click so that a text started by this frame's click is shown in the same
  // frame.
  if (std::optional<engine::Edit> text =
          fill_sign::show_text_entry(ctx.widgets(), view, pending, document->view(), settings.author)) {
    ctx.edits().apply(view.id, std::move(*text));
  }
}

void FillSignTool::preview_picture(Ctx& ctx, const DocView& view, const engine::Document& document,
                                   const fill_sign::PageClick& hover, Tool tool) {
  const bool initials = tool == Tool::Initials;
  const std::optional<SavedSig>& saved = initials ? ctx.settings().initials : ctx.settings().signature;
  // Null for drawn and typed signatures and for the other tools, so only a saved picture gets a
  // preview. For those other tools saved refers to the signature, which the tool test keeps from
  // being used.
  const auto* image = saved && (tool == Tool::Sign || initials) ? std::get_if<SavedSig::Image>(&saved->value) : nullptr;
  const canvas::PagePlacement* placement = placement_of(view, hover.page);
  if (!image || !placement || !ctx.window() || hover.page >= document.view().pages.size()) return;
  const engine::signature_image::SignatureImage& picture = image->picture;
  const std::optional<Rect> box =
      fill_sign::picture_box(picture, document.view().pages[hover.page], hover.point, initials);
  if (!box) return;
  // Made once for each picture, drawn every frame.
  const shell::TextureId texture = fill_sign::signature_image_texture({*ctx.window(), retired_}, *saved, texture_);
  if (texture == 0) return;
  // Maps page fractions to the screen one corner at a time, so the quad follows the placement.
  const auto corner = [&](float u, float v) {
    const auto [x, y] = placement->unit_to_screen(u, v);
    return ImVec2(x, y);
  };
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.PushClipRect(ImVec2(view.viewport[0], view.viewport[1]), ImVec2(view.viewport[2], view.viewport[3]), true);
  // Corners run top left, top right, bottom right, bottom left, matching the default texture
  // coordinates of AddImageQuad; another order would mirror or twist the picture.
  list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), corner((*box)[0], (*box)[1]),
                    corner((*box)[2], (*box)[1]), corner((*box)[2], (*box)[3]), corner((*box)[0], (*box)[3]));
  list.PopClipRect();
  // Replaces the cursor page_input chose earlier in the frame, as the picture itself now marks the
  // spot.
  ImGui::SetMouseCursor(ImGuiMouseCursor_None);
}

void FillSignTool::upkeep(Ctx& ctx) {
  if (!ctx.window()) return;
  // The inner exchange runs first and empties retired_; the outer one stores those textures in
  // undrawn_ and returns its former content. A texture retired before one upkeep is therefore
  // destroyed by the next. Without a window the early return leaves both lists untouched.
  for (const shell::TextureId texture : std::exchange(undrawn_, std::exchange(retired_, {}))) {
    ctx.window()->destroy_texture(texture);
  }
}

const std::optional<fill_sign::PendingText>& FillSignTool::pending_text(engine::DocumentId document) const {
  // One shared empty value, so that a document with no entry can still be answered by reference.
  static const std::optional<fill_sign::PendingText> none;
  const std::optional<fill_sign::PendingText>* pending = pending_text_.find(document);
  return pending ? *pending : none;
}

void FillSignTool::strip_button(Ctx& ctx, float size, std::optional<std::string>& command) {
  // The text command stands for the whole group: when it is disabled, neither the button nor its
  // menu is drawn.
  if (!ctx.commands().enabled(ctx, "sign.fill.text")) return;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const std::optional<Tool> current = fill_sign::current_tool(ctx.tools().current());
  const Widgets::ToolPress press =
      widgets.tool_button(icon(current), i18n::tr("Fill & Sign"), current.has_value(), true, size, palette);
  // Must be read straight after tool_button, because ImGui reports the rectangle of the last item
  // submitted.
  const ImVec2 beside(ImGui::GetItemRectMax().x + ui_scale::px(kMenuGap), ImGui::GetItemRectMin().y);
  // With no fill-and-sign tool current, a primary press picks Text directly. Once one is current
  // the same press toggles the menu, and a secondary press does so in either case.
  if (press.primary && !current) {
    command = fill_sign::command_id(Tool::Text);
  } else {
    toggle_popup(kMenu, press.primary || press.secondary);
  }
  ImGui::SetNextWindowPos(beside, ImGuiCond_Appearing);
  if (!ImGui::BeginPopup(kMenu)) return;
  for (const Tool tool : fill_sign::kMenuOrder) {
    // These two get their rows from saved_signatures below, which depend on whether something is
    // saved.
    if (tool == Tool::Sign || tool == Tool::Initials) continue;
    if (widgets.menu_row(i18n::tr(fill_sign::label(tool)), current == tool, palette)) {
      command = fill_sign::command_id(tool);
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::Separator();
  if (const std::optional<std::string_view> chosen = saved_signatures(ctx, current)) {
    command = std::string(*chosen);
    ImGui::CloseCurrentPopup();
  }
  // Reached only when BeginPopup returned true, as ImGui requires.
  ImGui::EndPopup();
}

}  // namespace vl::desktop
