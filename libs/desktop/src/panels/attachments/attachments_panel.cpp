// The Inspector's Attachments tab. The rows only note which attachment is
// to be saved or opened; the bytes are read, and the save dialog or the new
// tab asked for, after the panel is drawn.
#include "attachments_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "base/ascii.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/result_files.hpp"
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
  std::string text = attachment.size ? format_bytes(*attachment.size) : std::string();
  if (const auto* placed = std::get_if<inspect::origin::Annotation>(&attachment.origin)) {
    const std::string label = placed->page < view.pages.size() ? view.pages[placed->page].label : "?";
    text += std::string(kSeparator) + i18n::fill(i18n::tr("on page {label}"), {{"label", label}});
  }
  if (attachment.description) text += std::string(kSeparator) + *attachment.description;
  return text;
}

// One row per attachment; the attachment whose button was clicked.
std::optional<AttachmentsPanel::Clicked> rows(Ctx& ctx, const inspect::OpenedDocument& view) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float pad = px(4), vpad = px(6), icon = px(16), gap = px(8), button = px(28);
  const float name_height = px(18), detail_height = px(16);
  const float height = vpad * 2 + name_height + detail_height;
  std::optional<AttachmentsPanel::Clicked> clicked;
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
    const float button_top = top.y + (height - ImGui::GetFrameHeight()) / 2;
    float right = top.x + width - pad - button;
    ImGui::SetCursorScreenPos(ImVec2(right, button_top));
    if (widgets.icon_button("file-down", i18n::tr("Save attachment\u2026"), true, button)) {
      clicked = {i, AttachmentsPanel::Action::Save};
    }
    if (AttachmentsPanel::opens_as_tab(attachment.file_name)) {
      right -= button + ImGui::GetStyle().ItemSpacing.x;
      ImGui::SetCursorScreenPos(ImVec2(right, button_top));
      if (widgets.icon_button("file-input", i18n::tr("Open in a new tab"), true, button)) {
        clicked = {i, AttachmentsPanel::Action::Open};
      }
    }
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, height));
    ImGui::PopID();
  }
  return clicked;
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

// The attachment's bytes as a document of a new tab, named by its file
// name made one safe name (what Save proposes for it later).
void open_attachment(Ctx& ctx, const engine::Document& document, std::size_t index) {
  const std::string name = shown_name(document.view().attachments[index]);
  auto bytes = document.attachment_bytes(index);
  if (!bytes.ok()) return ctx.notices().notify("Couldn't read {name}: {e}", {{"name", name}, {"e", bytes.error()}});
  ctx.requests().ask(ctx,
                     OpenDocumentBytes{name, std::make_shared<const base::ReadOnlyBytes>(std::move(bytes).value())});
}

}  // namespace

bool AttachmentsPanel::opens_as_tab(std::string_view file_name) {
  return base::ascii_lower(file_name).ends_with(".pdf");
}

void AttachmentsPanel::attach(CommandTable&, Requests& requests) {
  requests.expect<ChooseSaveFile>();
  requests.expect<OpenDocumentBytes>();
}

std::optional<std::size_t> AttachmentsPanel::count(const Ctx&, const TabFrame& frame) const {
  return frame.document.view().attachments.size();
}

void AttachmentsPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  const inspect::OpenedDocument& view = frame.document.view();
  if (view.attachments.empty()) return empty_state(ctx, "paperclip", "This document has no attachments.");
  clicked_ = rows(ctx, view);
}

void AttachmentsPanel::after(Ctx& ctx, TabFrame& frame) {
  const std::optional<Clicked> clicked = std::exchange(clicked_, std::nullopt);
  if (!clicked) return;
  if (clicked->action == Action::Save) return save_attachment(ctx, frame.document, clicked->index);
  open_attachment(ctx, frame.document, clicked->index);
}

}  // namespace vl::desktop
