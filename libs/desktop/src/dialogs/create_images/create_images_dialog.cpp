/*
 * Asks how images should be sized on the pages of a new PDF and passes the answer on. A request
 * with files fills state_ and opens the dialog, body edits that state each frame, and confirmed
 * takes it out and asks for the PDF to be created, while cancelled just drops it. An empty state_
 * means that there is nothing to ask about.
 */
#include "create_images_dialog.hpp"

#include <imgui.h>

#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/requests/create.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

using create_ui::PageSize;
using ui_scale::px;

constexpr float kWidth = 420;

void note(Widgets& widgets, const theme::Palette& palette, std::string_view english) {
  const theme::FontScope small(theme::medium(12));
  widgets.paragraph(i18n::tr(english), px(kWidth), palette.text_muted);
}

// One radio button of the group: each call compares its own value with the shared choice, so
// picking one clears the others.
void page_size_choice(Widgets& widgets, PageSize& chosen, PageSize value, std::string_view english) {
  if (widgets.radio(i18n::tr(english), chosen == value)) chosen = value;
}

}  // namespace

void CreateImagesDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenCreateImages>([this](Ctx& ctx, OpenCreateImages asked) {
    // With no files the dialog does not open, and a state already there is left alone.
    if (asked.files.empty()) return;
    state_ = create_ui::CreateImagesState{std::move(asked.files)};
    ctx.dialogs().open(Dialog{DialogKind::CreateImages});
  });
  requests.expect<CreateFromImages>();
}

Answer CreateImagesDialog::body(Ctx& ctx) {
  if (!state_) return Answer::Cancelled;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  create_ui::CreateImagesState& state = *state_;
  // Taken before anything is drawn, as the left edge from which the buttons' right edge is
  // measured at the end.
  const float left = ImGui::GetCursorPosX();
  // Radio rings and the field framed in the palette's colours, so that
  // they show on the dialog's own fill.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, px(1));
  dialog_heading(widgets, "Create PDF from images");
  widgets.label(i18n::fill(i18n::tr("Selected image files: {count}"), {{"count", std::to_string(state.files.size())}}));
  ImGui::Dummy(ImVec2(px(kWidth), px(8)));
  page_size_choice(widgets, state.page_size, PageSize::ImageResolution, "Use image resolution");
  note(widgets, palette, "Use each image's embedded DPI; use 72 DPI when it is absent.");
  page_size_choice(widgets, state.page_size, PageSize::OnePointPerPixel, "Use 72 DPI (one point per pixel)");
  page_size_choice(widgets, state.page_size, PageSize::CustomDpi, "Use custom DPI");
  // Kept while another choice is made, so that it is there on coming back.
  const bool custom = state.page_size == PageSize::CustomDpi;
  // The field is drawn either way, so the dialog keeps its height when the choice changes.
  if (!custom) ImGui::BeginDisabled();
  widgets.drag_number(std::string(i18n::tr("Custom DPI")) + "##create-dpi", state.custom_dpi,
                      {create_ui::kMinDpi, create_ui::kMaxDpi, 1, 0, " DPI", px(120)});
  if (!custom) ImGui::EndDisabled();
  note(widgets, palette, "DPI sets the printed page size without resampling the image.");
  ImGui::Dummy(ImVec2(0, px(12)));
  ImGui::PopStyleVar();
  // Two colours and one style variable were pushed above. They come off before the buttons, which
  // are therefore drawn in the usual style.
  ImGui::PopStyleColor(2);
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Create"), left + px(kWidth), palette);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void CreateImagesDialog::confirmed(Ctx& ctx) {
  if (!state_) return;
  // The exchange empties state_ first, so the dialog holds no files by the time the request runs.
  create_ui::CreateImagesState state = std::move(*std::exchange(state_, std::nullopt));
  // Worked out before the files are moved from the state. An empty result is passed on as it is.
  const std::optional<double> dpi = create_ui::chosen_dpi(state);
  ctx.requests().ask(ctx, CreateFromImages{std::move(state.files), dpi});
}

void CreateImagesDialog::cancelled(Ctx&) { state_.reset(); }

}  // namespace vl::desktop
