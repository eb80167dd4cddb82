/*
 * Lets the user choose a direction and a set of pages, then rotates those pages in the active
 * document. state_ outlives each opening: the command resets part of it, body edits it through
 * rotate_rows, and confirmed reads it. The pages are worked out only on confirming, first as
 * candidates from the All, Selection or From choice, then narrowed by parity and orientation.
 */
#include "rotate_dialog.hpp"

#include <imgui.h>

#include <algorithm>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/source_document.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {
namespace {

constexpr float kComboWidth = 240;

const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// The dialog's rows over the state; the footer's answer.
DialogAnswer rotate_rows(Widgets& widgets, dialogs::RotatePagesState& state, std::uint64_t page_count,
                         bool has_document) {
  dialog_heading(widgets, "Rotate Pages");
  // At least 1, so the fields' range of 1 to last isn't empty without a document.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  const std::vector<std::string> directions =
      translated({"Clockwise 90 degrees", "Counterclockwise 90 degrees", "180 degrees"});
  // The state holds an angle while the combo works on an index. The two helpers convert between
  // them, so the order of the names above must agree with theirs.
  std::size_t direction = dialogs::rotate_direction_index(state.angle);
  if (widgets.combo(i18n::tr("Direction:"), directions, direction, ui_scale::px(kComboWidth))) {
    state.angle = dialogs::rotate_direction_angle(direction);
  }
  using dialogs::RotateWhich;
  // The three radios share one enum value, so choosing one clears the others.
  if (widgets.radio(i18n::tr("All"), state.pages == RotateWhich::All)) state.pages = RotateWhich::All;
  ImGui::SameLine();
  if (widgets.radio(i18n::tr("Selection"), state.pages == RotateWhich::Selection)) {
    state.pages = RotateWhich::Selection;
  }
  if (widgets.radio(i18n::tr("From"), state.pages == RotateWhich::Range)) state.pages = RotateWhich::Range;
  ImGui::SameLine();
  double from = state.from;
  double to = state.to;
  // The last argument is true only while From is chosen; with All or Selection the two fields are
  // not in use.
  if (widgets.number("##from", from, 1, last, ui_scale::px(kNumberFieldWidth), state.pages == RotateWhich::Range)) {
    state.from = static_cast<std::uint32_t>(from);
  }
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  if (widgets.number("##to", to, 1, last, ui_scale::px(kNumberFieldWidth), state.pages == RotateWhich::Range)) {
    state.to = static_cast<std::uint32_t>(to);
  }
  ImGui::SameLine();
  widgets.label(i18n::fill(i18n::tr("of {name}"), {{"name", std::to_string(static_cast<std::uint64_t>(last))}}));
  std::size_t parity = state.parity;
  // The index is stored as it stands, 0 for both, 1 for even and 2 for odd, and goes on to
  // filter_page_indices. Reordering these entries would change which pages are turned.
  if (widgets.combo(i18n::tr("Rotate:"), translated({"Even and Odd Pages", "Even Pages Only", "Odd Pages Only"}),
                    parity, ui_scale::px(kComboWidth))) {
    state.parity = static_cast<std::uint8_t>(parity);
  }
  std::size_t orientation = state.orientation;
  if (widgets.combo("##orientation", translated({"Landscape and Portrait Pages", "Landscape Pages", "Portrait Pages"}),
                    orientation, ui_scale::px(kComboWidth), {}, i18n::tr("Orientation"))) {
    state.orientation = static_cast<std::uint8_t>(orientation);
  }
  // Keeps the range from running backwards: from 8 and to 5 become 8 to 8. It comes after both
  // fields so that an edit to either one is covered before the state is used.
  state.to = std::max(state.to, state.from);
  // OK depends only on there being a document. Choices that match no page are caught in confirmed.
  return dialog_footer(widgets, "OK", has_document);
}

}  // namespace

void RotateDialog::attach(CommandTable& commands, Requests&) {
  commands.add("page.rotate_dialog", {[this](Ctx& ctx) {
                                        const engine::Document* document = active_document(ctx);
                                        // Each opening starts with all pages chosen and the range
                                        // ending at the document's last page. Direction, parity
                                        // and orientation stay as they were last set.
                                        state_.to =
                                            document ? static_cast<std::uint32_t>(document->view().pages.size()) : 1;
                                        state_.pages = dialogs::RotateWhich::All;
                                        ctx.dialogs().open(Dialog{DialogKind::RotatePages});
                                      },
                                      nullptr});
}

Answer RotateDialog::body(Ctx& ctx) {
  const engine::Document* document = active_document(ctx);
  // The page count is passed separately from whether a document exists: the count limits the
  // fields, the flag enables OK.
  return unit_answer(
      rotate_rows(ctx.widgets(), state_, document ? document->view().pages.size() : 0, document != nullptr));
}

void RotateDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  // A document was found only if there is an active view, so this check also covers the use of
  // view below.
  if (!document) return;
  // The selection is passed whichever choice was made; rotate_candidates picks what applies from
  // the state.
  const std::vector<std::size_t> candidates =
      dialogs::rotate_candidates(state_, selected_or_current_pages(*view), document->view().pages.size());
  // Parity and orientation narrow all three choices, All included. With All and Even Pages Only, a
  // document of 5 pages leaves pages 2 and 4 before orientation is considered.
  const std::vector<std::size_t> pages =
      engine::filter_page_indices(*document, candidates, state_.parity, state_.orientation);
  // Tells the user why nothing turned, and avoids applying an edit without pages.
  if (pages.empty()) return ctx.notices().show(std::string(i18n::tr("No pages match those choices")));
  apply_page_edit(ctx, view->id, engine::RotatePages{{pages.begin(), pages.end()}, state_.angle});
}

}  // namespace vl::desktop
