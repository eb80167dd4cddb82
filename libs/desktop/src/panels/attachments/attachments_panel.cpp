// The Inspector's Attachments tab. The rows only note which attachment is
// to be saved; the bytes are read and the save dialog asked for after the
// panel is drawn.
#include "attachments_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/result_files.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

namespace inspect = render::inspect;

float px(float points) { return ui_scale::px(points); }

// The name as one line of text: a hostile name may hold line breaks.
std::string shown_name(const inspect::AttachmentInfo& attachment) {
  return files::replace_unsafe_characters(attachment.file_name);
}

std::string details(const inspect::AttachmentInfo& attachment, const inspect::OpenedDocument& view) {
  constexpr std::string_view kSeparator = "  \u00b7  ";
  std::string text = attachment.size ? AttachmentsPanel::size_text(*attachment.size) : std::string();
  if (const auto* placed = std::get_if<inspect::origin::Annotation>(&attachment.origin)) {
    const std::string label = placed->page < view.pages.size() ? view.pages[placed->page].label : "?";
    text += std::string(kSeparator) + i18n::fill(i18n::tr("on page {label}"), {{"label", label}});
  }
  if (attachment.description) text += std::string(kSeparator) + *attachment.description;
  return text;
}

// The tab's title, the count and the close button on one row.
void header(Ctx& ctx, std::size_t count) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float height = px(26);
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const theme::Font title = theme::semibold(15.5f);
  const std::string heading(i18n::tr("Attachments"));
  const float title_width = ImGui::CalcTextSize(heading.c_str()).x * title.size / ImGui::GetFontSize() + px(8);
  widgets.fitted_label(heading, {title_width, height}, title, palette.text);
  ImGui::SameLine();
  widgets.fitted_label(std::to_string(count), {px(40), height}, theme::medium(13), palette.text_muted);
  ImGui::SetCursorScreenPos(ImVec2(at.x + width - height, at.y));
  if (widgets.icon_button("x", i18n::tr("Close"), true, height)) ctx.settings().docking.right_panel.reset();
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height + px(6)));
}

void empty_state(Ctx& ctx, std::string_view message) {
  const theme::Palette& palette = ctx.palette();
  ImGui::Dummy(ImVec2(0, px(40)));
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float icon = px(36);
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + width, at.y + icon}, "paperclip", std::round(icon),
               theme::packed(palette.text_muted));
  ImGui::Dummy(ImVec2(width, icon + px(8)));
  const std::string text(i18n::tr(message));
  const float text_width = std::min(ImGui::CalcTextSize(text.c_str()).x + px(2), width);
  ImGui::SetCursorScreenPos(ImVec2(at.x + (width - text_width) / 2, ImGui::GetCursorScreenPos().y));
  ctx.widgets().fitted_label(text, {text_width, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(), palette.text_muted);
}

// One row per attachment; the index of the one whose save was clicked.
std::optional<std::size_t> rows(Ctx& ctx, const inspect::OpenedDocument& view) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float pad = px(4), vpad = px(6), icon = px(16), gap = px(8), button = px(28);
  const float name_height = px(18), detail_height = px(16);
  const float height = vpad * 2 + name_height + detail_height;
  std::optional<std::size_t> save;
  for (std::size_t i = 0; i < view.attachments.size(); ++i) {
    const inspect::AttachmentInfo& attachment = view.attachments[i];
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float left = top.x + pad;
    icons::paint(*ImGui::GetWindowDrawList(), {left, top.y, left + icon, top.y + height}, "paperclip", std::round(icon),
                 theme::packed(palette.text_muted));
    const float text_left = left + icon + gap;
    const float text_width = std::max(top.x + width - pad - text_left - px(70), px(20));
    ImGui::SetCursorScreenPos(ImVec2(text_left, top.y + vpad));
    widgets.fitted_label(shown_name(attachment), {text_width, name_height}, theme::medium(13), palette.text);
    ImGui::SetCursorScreenPos(ImVec2(text_left, top.y + vpad + name_height));
    widgets.fitted_label(details(attachment, view), {text_width, detail_height}, theme::proportional(12),
                         palette.text_muted);
    ImGui::SetCursorScreenPos(ImVec2(top.x + width - pad - button, top.y + (height - ImGui::GetFrameHeight()) / 2));
    if (widgets.icon_button("file-down", i18n::tr("Save attachment\u2026"), true, button)) save = i;
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, height));
    ImGui::PopID();
  }
  return save;
}

// The attachment's bytes are read before the dialog, so what is written is
// the attachment as it was when the user asked.
void save_attachment(Ctx& ctx, const engine::Document& document, std::size_t index) {
  const std::string name = document.view().attachments[index].file_name;
  auto bytes = document.attachment_bytes(index);
  if (!bytes.ok()) {
    return ctx.notices().notify("Couldn't read {name}: {e}",
                                {{"name", shown_name(document.view().attachments[index])}, {"e", bytes.error()}});
  }
  // The name comes from the document: the save dialog makes it one safe
  // file name in the document's folder.
  ctx.requests().ask(
      ctx, ChooseSaveFile{document.id(),
                          name,
                          {},
                          [bytes = std::move(bytes).value()](Ctx& chosen_in, const std::filesystem::path& path) {
                            const auto written =
                                platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
                            if (written.ok()) {
                              chosen_in.notices().notify("Saved {name}", {{"name", path.string()}});
                            } else {
                              chosen_in.notices().notify("Couldn't save: {e}", {{"e", written.error().message}});
                            }
                          }});
}

}  // namespace

std::string AttachmentsPanel::size_text(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  char buffer[32];
  if (bytes < 1024 * 1024) {
    std::snprintf(buffer, sizeof(buffer), "%.1f KB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(buffer, sizeof(buffer), "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return buffer;
}

void AttachmentsPanel::attach(CommandTable&, Requests& requests) { requests.expect<ChooseSaveFile>(); }

void AttachmentsPanel::draw(Ctx& ctx, canvas::Rect area) {
  const DocView* shown = ctx.tabs().active_view();
  const engine::Document* document = shown ? ctx.engine().document(shown->id) : nullptr;
  if (!document) return;
  const inspect::OpenedDocument& view = document->view();
  ImGui::SetCursorScreenPos(ImVec2(area[0] + px(14), area[1] + px(12)));
  ImGui::BeginChild("attachments-panel",
                    ImVec2(std::max(area[2] - area[0] - px(26), 1.0f), std::max(area[3] - area[1] - px(20), 1.0f)));
  header(ctx, view.attachments.size());
  ImGui::BeginChild("attachments-list", ImVec2(0, 0));
  std::optional<std::size_t> save;
  if (view.attachments.empty()) {
    empty_state(ctx, "This document has no attachments.");
  } else {
    save = rows(ctx, view);
  }
  ImGui::EndChild();
  ImGui::EndChild();
  if (save) save_attachment(ctx, *document, *save);
}

}  // namespace vl::desktop
