/*
 * Runs one window for three kinds of page mark. A command stores the update flag and passes the
 * kind as the dialog's payload; body reads the kind back on each frame, draws the settings, page
 * range and preview from state_, and notes the kind in kind_. Confirming builds the edit from
 * those two. The kinds share one state, so the page range and chosen file carry over from one kind
 * to another.
 */
#include "marks_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/marks/marks_ui.hpp"
#include "engine/engine.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

constexpr float kWidth = 720;
// What the portrait letter page the preview shows when the current page's
// size is unknown.
constexpr std::array<double, 2> kLetter = {612, 792};
constexpr std::string_view kBatesMacro = "<<Bates Number#6#1##>>";
// The six texts run left, centre, right for the header and then again for the footer, so the last
// index is the right footer.
constexpr std::size_t kRightFooter = 5;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

MarkKind kind_of(const Ctx& ctx) {
  const std::optional<Dialog>& current = ctx.dialogs().current();
  // The clamp keeps the cast within the three kinds: a payload of 7 reads as 2. With no dialog
  // open the payload counts as 0.
  return static_cast<MarkKind>(std::min<std::uint8_t>(current ? current->payload : 0, 2));
}

std::string_view title_of(MarkKind kind) {
  switch (kind) {
    case MarkKind::HeaderFooter: return "{verb} Header and Footer";
    case MarkKind::Watermark: return "{verb} Watermark";
    case MarkKind::Background: break;
  }
  // Reached for Background and for a value outside the enumeration. The {verb} part is filled in
  // by body, after translation.
  return "{verb} Background";
}

}  // namespace

void MarksDialog::attach(CommandTable& commands, Requests& requests) {
  const struct {
    std::string_view name;
    MarkKind kind;
  } kinds[] = {{"edit.header_footer", MarkKind::HeaderFooter},
               {"edit.watermark", MarkKind::Watermark},
               {"edit.background", MarkKind::Background}};
  for (const auto& row : kinds) {
    // Copied out of the row because the commands run after this function's table is gone; the
    // lambdas hold the value, not a reference.
    const MarkKind kind = row.kind;
    const std::string name(row.name);
    commands.add(name, {[this, kind](Ctx& ctx) { open(ctx, kind, false); }, nullptr});
    commands.add(name + ".update", {[this, kind](Ctx& ctx) { open(ctx, kind, true); }, nullptr});
    // Removal acts at once without the dialog, and does nothing when no view is active.
    commands.add(name + ".remove", {[kind](Ctx& ctx) {
                                      if (const DocView* view = ctx.tabs().active_view()) {
                                        ctx.edits().apply(view->id, marks_ui::remove_edit(kind));
                                      }
                                    },
                                    nullptr});
  }
  commands.add("edit.bates", {[this](Ctx& ctx) {
                                std::array<std::string, 6>& texts = state_.header_footer.texts;
                                // The macro goes in only when all six texts are empty, so text
                                // kept from an earlier use is not altered. A lone space counts as
                                // text here, though settings_complete would treat it as blank.
                                if (std::ranges::all_of(texts, [](const std::string& t) { return t.empty(); })) {
                                  texts[kRightFooter] = std::string(kBatesMacro);
                                  // Later page number or date insertions then land in the same box
                                  // as the macro.
                                  state_.insert_target = kRightFooter;
                                }
                                open(ctx, MarkKind::HeaderFooter, false);
                              },
                              nullptr});
  requests.expect<ChooseFiles>();
}

void MarksDialog::open(Ctx& ctx, MarkKind kind, bool update) {
  // The flag travels in state_ because the payload holds just the kind. It is set on each opening,
  // so an earlier update does not leak into an add.
  state_.update = update;
  ctx.dialogs().open(Dialog{DialogKind::Marks, static_cast<std::uint8_t>(kind)});
}

bool MarksDialog::ready(const Ctx& ctx) const { return active_document(ctx) != nullptr; }

bool MarksDialog::shown(const Ctx& ctx) const {
  // The typed-path window of the source picker takes the screen meanwhile.
  const FilePurpose* asking = ctx.pickers().asking<FilePurpose>();
  // Only a picker asking for a mark's source hides the dialog; one asking for another purpose
  // leaves it on screen.
  return !(asking && *asking == FilePurpose::MarkSource);
}

Answer MarksDialog::body(Ctx& ctx) {
  const engine::Document* document = active_document(ctx);
  const DocView* view = ctx.tabs().active_view();
  // The active document can go away while the dialog is up, which ends it as a cancel.
  if (!document || !view) return Answer::Cancelled;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const MarkKind kind = kind_ = kind_of(ctx);
  const auto& pages = document->view().pages;
  const std::uint64_t page_count = pages.size();
  // The view's page may lie past the end: page 5 of a 3-page document becomes 2. With no pages
  // this gives 0, which fails the test below and falls back to the letter size.
  const std::uint64_t current = std::min<std::uint64_t>(view->canvas.current_page, page_count ? page_count - 1 : 0);
  const std::array<double, 2> page_size =
      current < page_count ? std::array<double, 2>{pages[current].width, pages[current].height} : kLetter;

  const float left = ImGui::GetCursorPosX();
  // Narrower in a window too small for it at a large interface size, its
  // rows wrapping inside, with room kept for the body's scroll bar.
  const float width = std::min(px(kWidth), std::max(dialog_content_room()[0] - ImGui::GetStyle().ScrollbarSize, 1.0f));
  // An item of no height that claims the full width before anything else is laid out.
  ImGui::Dummy(ImVec2(width, 0));
  {
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::fill(i18n::tr(title_of(kind)), {{"verb", i18n::tr(state_.update ? "Update" : "Add")}}));
  }
  space(8);
  // A press is only noted while the widgets are drawn; the picker is asked for after the closing
  // buttons.
  bool browse = false;
  {
    const ScrolledBody body("marks", width);
    browse = marks_ui::settings_section(widgets, palette, state_, kind);
    space(8);
    {
      const theme::FontScope heading(theme::semibold(12.5f));
      widgets.label(i18n::tr("Page Range Options"));
    }
    marks_ui::page_range_row(widgets, state_.range, page_count);
    space(8);
    const float pixels_per_point = ctx.window() ? ctx.window()->pixels_per_point() : 1;
    const float side = marks_ui::preview_side();
    // The picture is asked for at the resolution it is shown at. A 612 by 792 page has a preview
    // scale of 190/792, about 0.24; with the square at its full unscaled side of 210 and two
    // pixels per window point, the key's scale is about 0.48.
    const marks_ui::PreviewKey key{
        *ctx.tabs().stamp_if(true, view->id), current,
        marks_ui::preview_page(page_size[0], page_size[1]).scale * side / marks_ui::kPreviewSquare * pixels_per_point,
        kind, state_};
    marks_ui::preview_row(widgets, palette, state_, kind, page_size, current, page_count, side,
                          preview_.picture(ctx, key, page_count));
  }
  space(10);
  // Complete settings are not enough: a range that selects no page also disables OK.
  const bool complete =
      marks_ui::settings_complete(state_, kind) && !marks_ui::range_pages(state_.range, page_count).empty();
  const Widgets::ClosingButtons pressed = widgets.closing_buttons("OK", left + width, palette, complete);
  if (browse) choose_source(ctx);
  // Tested again here, so an OK reported while the settings are incomplete leaves the dialog open.
  if (pressed.primary && complete) return Answer::Confirmed;
  return pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void MarksDialog::choose_source(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  // A file chosen after the document changed is not kept: the previous
  // choice stays.
  const std::optional<DocStamp> stamp = ctx.tabs().stamp_if(true, view->id);
  ctx.requests().ask(
      ctx,
      ChooseFiles{
          FilePurpose::MarkSource, false, [this, stamp](Ctx& ctx, std::vector<std::filesystem::path> paths) {
            // The answer comes later, so the stamp taken above is compared now. An empty list
            // leaves the present choice alone too.
            if (paths.empty() || !ctx.tabs().still_same(stamp)) return;
            std::string failure;
            std::optional<std::vector<PreparedFile>> files = read_prepared_files({paths.front()}, "file", failure);
            // A file that can't be read is reported, and the source chosen before stays.
            if (!files) return ctx.notices().show(std::move(failure));
            if (files->empty()) return;
            state_.source_file = marks_ui::SourceFile{std::move(files->front().name), std::move(files->front().bytes)};
            // The old page number belonged to the previous file.
            state_.source_page = 1;
          }});
}

// Only the picture and the document copy go; state_ stays, so the next opening starts from the
// same settings.
void MarksDialog::cancelled(Ctx& ctx) { preview_.drop(ctx.retired()); }

void MarksDialog::confirmed(Ctx& ctx) {
  // Done ahead of the early return, so the texture is handed back even when the document has gone.
  preview_.drop(ctx.retired());
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  if (!view || !document) return;
  // Uses the kind body last drew. kind_of would give the first kind if no dialog were current by
  // now.
  ctx.edits().apply(view->id, marks_ui::build_edit(state_, kind_, document->view().pages.size()));
}

}  // namespace vl::desktop
