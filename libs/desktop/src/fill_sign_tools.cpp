// The fill-and-sign tools of the canvas: the commands that pick them and
// forget the saved signature or initials, what a click with one makes on
// the document shown (one undo step), the text typed in place, and the
// quick tool strip's Fill & Sign button with its menu.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "desktop/app.hpp"
#include "desktop/fill_sign/placement.hpp"
#include "desktop/fill_sign/text_entry.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

using fill_sign::FillSignTool;

constexpr std::string_view kRemoveSignature = "sign.fill.signature.remove";
constexpr std::string_view kRemoveInitials = "sign.fill.initials.remove";
constexpr std::string_view kChangeSignature = "sign.fill.signature.change";
constexpr std::string_view kChangeInitials = "sign.fill.initials.change";
constexpr float kMenuGap = 6;
constexpr const char* kMenu = "fill-sign-tools";

// The short text the strip's button shows for the current tool.
std::string_view glyph(std::optional<FillSignTool> tool) {
  if (!tool) return "F&S";
  switch (*tool) {
    case FillSignTool::Text: return "T";
    case FillSignTool::Checkmark: return "v";
    case FillSignTool::Cross: return "x";
    case FillSignTool::Dot: return "o";
    case FillSignTool::Line: return "-";
    case FillSignTool::Date: return "D";
    case FillSignTool::Sign: return "S";
    case FillSignTool::Initials: return "I";
  }
  return "?";
}

}  // namespace

bool App::is_fill_sign_command(std::string_view id) {
  return fill_sign::tool_from_command(id) || id == kRemoveSignature || id == kRemoveInitials ||
         id == kChangeSignature || id == kChangeInitials;
}

void App::run_fill_sign_command(std::string_view id) {
  if (id == kRemoveSignature) settings_.signature.reset();
  if (id == kRemoveInitials) settings_.initials.reset();
  if (id == kChangeSignature || id == kChangeInitials) open_signature_dialog(id == kChangeInitials, true);
  const std::optional<FillSignTool> tool = fill_sign::tool_from_command(id);
  if (!tool) return;
  tools_.current() = fill_sign::quick_tool(*tool);
  tools_.held().reset();
  if (*tool == FillSignTool::Sign && !settings_.signature) open_signature_dialog(false, false);
  if (*tool == FillSignTool::Initials && !settings_.initials) open_signature_dialog(true, false);
}

void App::use_fill_sign(DocView& view, const engine::Document& document) {
  const fill_sign::PagePointer pointer = std::exchange(view.fill_sign_pointer, {});
  const std::optional<fill_sign::PageClick>& click = pointer.click;
  const std::optional<FillSignTool> tool = fill_sign::current_tool(tools_.current());
  if (pointer.hover && tool) preview_picture(view, document, *pointer.hover, *tool);
  if (click && tool && click->page < document.view().pages.size()) {
    // Without a date language of its own the date speaks the interface's.
    const auto today = [this] {
      const std::optional<std::string_view> language =
          engine_.date_language() ? std::nullopt : std::optional<std::string_view>(i18n::current().code());
      return engine_.format_now_drawable(std::nullopt, language);
    };
    const fill_sign::PlaceContext context{document.view().pages[click->page], settings_.signature, settings_.initials,
                                          settings_.author, today};
    fill_sign::Outcome outcome = fill_sign::place_click(*tool, *click, context, view.fill_text);
    if (auto* edit = std::get_if<fill_sign::ApplyEdit>(&outcome)) view.organise.queue(std::move(edit->edit));
    if (auto* edit = std::get_if<fill_sign::ApplySignature>(&outcome)) view.organise.queue(std::move(edit->edit));
    if (std::holds_alternative<fill_sign::NeedSignature>(outcome)) open_signature_dialog(false, false);
    if (std::holds_alternative<fill_sign::NeedInitials>(outcome)) open_signature_dialog(true, false);
    if (auto* message = std::get_if<fill_sign::Message>(&outcome)) set_notice(std::move(message->text));
  }
  if (std::optional<engine::Edit> text =
          fill_sign::show_text_entry(widgets_, view, document.view(), settings_.author)) {
    view.organise.queue(std::move(*text));
  }
}

void App::preview_picture(const DocView& view, const engine::Document& document, const fill_sign::PageClick& hover,
                          FillSignTool tool) {
  const bool initials = tool == FillSignTool::Initials;
  const std::optional<SavedSig>& saved = initials ? settings_.initials : settings_.signature;
  const auto* image =
      saved && (tool == FillSignTool::Sign || initials) ? std::get_if<SavedSig::Image>(&saved->value) : nullptr;
  const canvas::PagePlacement* placement = placement_of(view, hover.page);
  if (!image || !placement || !context_ || hover.page >= document.view().pages.size()) return;
  const engine::signature_image::SignatureImage& picture = image->picture;
  const std::optional<Rect> box =
      fill_sign::picture_box(picture, document.view().pages[hover.page], hover.point, initials);
  if (!box) return;
  // Made once for each picture, drawn every frame.
  const shell::TextureId texture =
      fill_sign::signature_image_texture({*context_, retired_textures_}, *saved, signature_texture_);
  if (texture == 0) return;
  const auto corner = [&](float u, float v) {
    const auto [x, y] = placement->unit_to_screen(u, v);
    return ImVec2(x, y);
  };
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.PushClipRect(ImVec2(view.viewport[0], view.viewport[1]), ImVec2(view.viewport[2], view.viewport[3]), true);
  list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), corner((*box)[0], (*box)[1]),
                    corner((*box)[2], (*box)[1]), corner((*box)[2], (*box)[3]), corner((*box)[0], (*box)[3]));
  list.PopClipRect();
  ImGui::SetMouseCursor(ImGuiMouseCursor_None);
}

void App::draw_fill_sign_button(float size, const theme::Palette& palette, std::optional<std::string>& command) {
  if (!command_enabled("sign.fill.text")) return;
  const std::optional<FillSignTool> current = fill_sign::current_tool(tools_.current());
  const Widgets::ToolPress press =
      widgets_.tool_button(glyph(current), i18n::tr("Fill & Sign"), current.has_value(), true, size, palette);
  const ImVec2 beside(ImGui::GetItemRectMax().x + ui_scale::px(kMenuGap), ImGui::GetItemRectMin().y);
  if (press.primary && !current) {
    command = fill_sign::command_id(FillSignTool::Text);
  } else if (press.primary || press.secondary) {
    ImGui::OpenPopup(kMenu);
  }
  ImGui::SetNextWindowPos(beside, ImGuiCond_Appearing);
  if (!ImGui::BeginPopup(kMenu)) return;
  for (const FillSignTool tool : fill_sign::kMenuOrder) {
    if (tool == FillSignTool::Sign || tool == FillSignTool::Initials) continue;
    if (widgets_.menu_row(i18n::tr(fill_sign::label(tool)), current == tool, palette)) {
      command = fill_sign::command_id(tool);
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::Separator();
  // The saved signature and initials: placed with their tools, changed or removed.
  for (const bool initials : {false, true}) {
    const std::string what(i18n::tr(initials ? "initials" : "signature"));
    const bool saved = initials ? settings_.initials.has_value() : settings_.signature.has_value();
    const FillSignTool tool = initials ? FillSignTool::Initials : FillSignTool::Sign;
    std::optional<std::string_view> chosen;
    if (!saved) {
      if (widgets_.button(i18n::fill(i18n::tr("Add {what}"), {{"what", what}}))) chosen = fill_sign::command_id(tool);
    } else {
      if (widgets_.menu_row(i18n::fill(i18n::tr("Use {what}"), {{"what", what}}), current == tool, palette)) {
        chosen = fill_sign::command_id(tool);
      }
      if (widgets_.button(i18n::fill(i18n::tr("Change {what}"), {{"what", what}}))) {
        chosen = initials ? kChangeInitials : kChangeSignature;
      }
      ImGui::SameLine();
      if (widgets_.button(i18n::fill(i18n::tr("Remove saved {what}"), {{"what", what}}))) {
        chosen = initials ? kRemoveInitials : kRemoveSignature;
      }
    }
    if (chosen) {
      command = std::string(*chosen);
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::EndPopup();
}

}  // namespace vl::desktop
