/*
 * Runs a modal that edits one record, held by the unit from opening to closing. Both entry points
 * fill the record from the active document, and each frame the body clamps the index, refreshes
 * the picture if it belongs to another figure, and writes typed text and ticks straight into the
 * record. The document itself is touched only on confirmation, when the record is turned into a
 * single edit. The record owns one texture, and every path that replaces or empties the record
 * hands that texture to the context's retired list.
 */
#include "alt_text_dialog.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "render/raster/renderer.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

// Sizes are in layout points and go through px() before drawing. With the margins the card is 380
// + 2 × 8 = 396 points wide and 220 + 2 × 8 = 236 high.
constexpr float kCardMargin = 8;
constexpr float kCardRadius = 6;
constexpr float kNavButton = 28;
constexpr int kTextRows = 3;

// The handle is converted to a pointer-sized integer first, because the toolkit's texture type is
// a pointer here.
ImTextureID texture_id(shell::TextureId texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

void muted_label(Widgets& widgets, const theme::Colour& colour, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(colour));
  widgets.label(text);
  ImGui::PopStyleColor();
}

// The figure's picture on the hover fill, centred in the picture area;
// "No preview" there without one.
void picture_card(Widgets& widgets, const theme::Palette& palette, const a11y_ui::AltTextDialog& record,
                  const std::string& caption) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 card(px(a11y_ui::kPictureWidth + 2 * kCardMargin), px(a11y_ui::kPictureHeight + 2 * kCardMargin));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(at, ImVec2(at.x + card.x, at.y + card.y), theme::packed(palette.hover_fill), px(kCardRadius));
  const float centre_x = at.x + card.x / 2, centre_y = at.y + card.y / 2;
  // A stale picture can still be in the record when update_picture was skipped, for instance with
  // the document gone or no window, so it is checked again here rather than shown under another
  // figure's caption.
  const a11y_ui::FigurePicture* picture =
      record.preview && record.preview->texture != 0 && !a11y_ui::picture_is_stale(record) ? &*record.preview : nullptr;
  if (picture) {
    const std::array<float, 2> size = a11y_ui::drawn_size(picture->width, picture->height);
    const float w = px(size[0]), h = px(size[1]);
    const ImVec2 from(centre_x - w / 2, centre_y - h / 2), to(centre_x + w / 2, centre_y + h / 2);
    list.AddImage(texture_id(picture->texture), from, to);
    widgets.picture(caption, {from.x, from.y, to.x, to.y});
  } else {
    const theme::FontScope face(theme::proportional(13));
    const std::string text(i18n::tr("No preview"));
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    widgets.wrapped_label(text, {centre_x - width / 2, centre_y}, width + 1, palette.text_secondary);
  }
  // Draw-list calls don't advance the layout, so the cursor goes back to the card's corner and an
  // empty item of its size reserves the space for what follows.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(card);
}

}  // namespace

// The callbacks capture this unit, so it must outlive both tables.
void AltTextDialogUnit::attach(CommandTable& commands, Requests& requests) {
  commands.add("a11y.alt_text", {[this](Ctx& ctx) { open(ctx); }, nullptr});
  requests.answer<OpenAltText>([this](Ctx& ctx, OpenAltText) { open(ctx); });
}

void AltTextDialogUnit::open(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  // Without an active document nothing opens, and a record already held stays as it was.
  if (!document) return;
  // The old record is emptied through take() before being overwritten, otherwise its texture
  // handle would be lost without being retired.
  take(ctx);
  record_ = a11y_ui::opened_record(view->id, document->figure_elements());
  ctx.dialogs().open(Dialog{DialogKind::AltText});
}

a11y_ui::AltTextDialog AltTextDialogUnit::take(Ctx& ctx) {
  a11y_ui::AltTextDialog taken = std::exchange(record_, {});
  // The texture is retired rather than destroyed, since draw commands already recorded for this
  // frame may still refer to it. Clearing the preview afterwards keeps the returned record from
  // carrying a handle that has been given away.
  if (taken.preview && taken.preview->texture != 0) ctx.retired().push_back(taken.preview->texture);
  taken.preview.reset();
  return taken;
}

// Needs at least one figure and an index within range, which body() sees to before calling. It
// does nothing while the kept picture matches the shown figure, so a page is rendered once per
// change of figure and not once per frame.
void AltTextDialogUnit::update_picture(Ctx& ctx, const engine::Document& document) {
  shell::Context* window = ctx.window();
  if (!window || !a11y_ui::picture_is_stale(record_)) return;
  if (record_.preview && record_.preview->texture != 0) ctx.retired().push_back(record_.preview->texture);
  record_.preview.reset();
  // px(1) is the scaled size of one layout point, so the product is the number of physical pixels
  // per layout point that figure_cut expects.
  const std::optional<a11y_ui::FigureCut> cut =
      a11y_ui::figure_cut(record_.figures[record_.index], document.view().pages, window->pixels_per_point() * px(1));
  // A figure without a place on a page is asked again next frame (cheap);
  // one whose render failed keeps its empty picture, so a page that can't
  // be drawn is not drawn again every frame.
  if (!cut) return;
  render::raster::Renderer renderer = document.page_renderer();
  const render::raster::PageImage image =
      renderer.render({.page = cut->page, .tag = 0, .region = cut->crop, .scale = cut->scale});
  // The index is set with texture 0 before the outcome is known. That makes the picture current
  // even if the render failed, and picture_card then shows its placeholder.
  a11y_ui::FigurePicture picture{record_.index, 0, image.width, image.height};
  // The upload needs four bytes for each pixel, so 100 × 50 needs 20000. The braces widen the
  // width first, which makes the whole product a std::size_t.
  const bool whole = image.ok() && image.width > 0 && image.height > 0 &&
                     image.pixels.size() >= std::size_t{image.width} * image.height * 4;
  if (whole) picture.texture = window->create_texture(image.width, image.height, image.pixels);
  record_.preview = picture;
}

Answer AltTextDialogUnit::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  const float right = left + px(a11y_ui::kPictureWidth + 2 * kCardMargin);
  // The document may have been closed while the dialog is up. The body then goes on with the
  // record alone and leaves the picture as it is.
  const engine::Document* document = record_.document ? ctx.engine().document(*record_.document) : nullptr;
  dialog_heading(widgets, "Set Alternate Text");
  // Returning here also protects the clamp below, where size() - 1 would wrap around for an empty
  // list.
  if (record_.figures.empty()) {
    muted_label(widgets, palette.text_muted, std::string(i18n::tr("This document has no tagged figures.")));
    ImGui::Dummy(ImVec2(0, px(12)));
    const std::string_view close = i18n::tr("Close");
    ImGui::SetCursorPosX(std::max(left, right - Widgets::pill_size(close)[0]));
    return widgets.pill_button(close, true, palette) ? Answer::Cancelled : Answer::Open;
  }
  record_.index = std::min(record_.index, record_.figures.size() - 1);
  if (document) update_picture(ctx, *document);
  const std::string caption = a11y_ui::figure_caption(record_);
  muted_label(widgets, palette.text_muted, caption);
  ImGui::Dummy(ImVec2(0, px(6)));
  picture_card(widgets, palette, record_, caption);
  ImGui::Dummy(ImVec2(0, px(8)));

  // The index is fixed for the rest of the frame. The arrow buttons change only the record, so the
  // field, the checkbox and the buttons all act on the same figure and the new one appears next
  // frame.
  const std::size_t at = record_.index;
  const bool decorative = record_.decorative[at];
  ImGui::BeginDisabled(decorative);
  widgets.label(i18n::tr("Alternate text"));
  const ImVec2 field(px(a11y_ui::kPictureWidth),
                     ImGui::GetTextLineHeight() * kTextRows + ImGui::GetStyle().FramePadding.y * 2);
  // The field is named "Alternate text" for automation; the toolkit would
  // draw that name again to its right, so it is clipped to the field, and
  // the dialog is not widened for it.
  const ImVec2 from = ImGui::GetCursorScreenPos();
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  const float widest = window.DC.CursorMaxPos.x;
  ImGui::PushClipRect(from, ImVec2(from.x + field.x, from.y + field.y), true);
  // The figure's index is part of the widget's id, so each figure has its own editing state. With
  // a shared id, a field still being edited could carry its text and cursor over to the next
  // figure.
  widgets.text_area(std::string(i18n::tr("Alternate text")) + "##alt-text-" + std::to_string(at), record_.texts[at],
                    {field.x, field.y}, false, i18n::tr("Describe the figure"));
  ImGui::PopClipRect();
  // Puts back the content extent measured before the field, widened only as far as the field's own
  // right edge.
  window.DC.CursorMaxPos.x = std::max(widest, from.x + field.x);
  ImGui::EndDisabled();
  // The flags are a std::vector<bool>, whose elements can't be bound to a bool reference, so the
  // checkbox works on a copy that is written back when it changes.
  bool marked = decorative;
  if (widgets.checkbox(i18n::tr("Decorative figure"), marked)) record_.decorative[at] = marked;
  ImGui::Dummy(ImVec2(0, px(10)));

  // The conditions at > 0 and, below, at + 1 < size() go with the buttons so that neither steps
  // past an end of the list.
  if (widgets.icon_button("chevron-left", i18n::tr("Previous figure"), at > 0, px(kNavButton))) {
    record_.index = at - 1;
  }
  ImGui::SameLine();
  if (widgets.icon_button("chevron-right", i18n::tr("Next figure"), at + 1 < record_.figures.size(), px(kNavButton))) {
    record_.index = at + 1;
  }
  ImGui::SameLine();
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Save & Close"), right, palette);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void AltTextDialogUnit::confirmed(Ctx& ctx) {
  // Taking the record comes first, so it is emptied and its texture retired even when the document
  // has gone or no figure changed.
  const a11y_ui::AltTextDialog taken = take(ctx);
  if (!taken.document || !ctx.engine().document(*taken.document)) return;
  std::optional<engine::Edit> edit = a11y_ui::alt_text_edit(taken);
  if (edit) ctx.edits().apply(*taken.document, std::move(*edit));
}

void AltTextDialogUnit::cancelled(Ctx& ctx) { take(ctx); }

}  // namespace vl::desktop
