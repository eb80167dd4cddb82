/*
 * Shows a document's comments as a scrolling list of cards under page or group headings, with
 * search, filters and a sort order. The state of the list is kept per document in views_, where
 * the header buttons and the search field write it and the body reads it. Each frame the body
 * builds threads from the annotations, narrows and sorts them, and lays out the rows in sight. The
 * page canvas talks to the list through one-shot flags in its comment state, which the body clears
 * as it reads them. Cards hand back edits and navigation as requests, and copied text waits in
 * copied_ until after() takes it.
 */
#include "comments_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "comment_card.hpp"
#include "core/number_text.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/told_edit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/content_edits.hpp"
#include "list_menus.hpp"

namespace vl::desktop {
namespace {

using namespace comments;

float px(float points) { return ui_scale::px(points); }

// The kinds of row of the list.
constexpr std::uint8_t kPageHeading = 0, kGroupHeading = 1, kCard = 2;

// Draws the row from both ends: the count sits at the right edge, and the label gets the rest. At
// 300 points with a count 12 wide, the label has 300 - 20 - 12 - 8 = 260.
void page_heading(Ctx& ctx, const engine::Document& document, std::size_t page, std::size_t count) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const auto& pages = document.view().pages;
  // A page past the end of the list, or one without a label, is shown as "?" and not looked up out
  // of range.
  const std::string label = page < pages.size() && !pages[page].label.empty() ? pages[page].label : "?";
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x, height = px(20);
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + px(14), at.y + height}, "chevron-down",
               std::round(px(14)), theme::packed(palette.text_secondary));
  const std::string number = std::to_string(count);
  const float number_width = ImGui::CalcTextSize(number.c_str()).x + px(4);
  ImGui::SetCursorScreenPos(ImVec2(at.x + px(20), at.y));
  widgets.fitted_label(i18n::fill(i18n::tr("Page {label}"), {{"label", label}}),
                       {std::max(width - px(20) - number_width - px(8), px(10)), height}, theme::semibold(12.5f),
                       palette.text_secondary);
  ImGui::SetCursorScreenPos(ImVec2(at.x + width - number_width, at.y));
  widgets.fitted_label(number, {number_width, height}, theme::proportional(11.5f), palette.text_muted);
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
  ImGui::Dummy(ImVec2(width, 0));
}

// Takes the text ready for display; the caller decides whether it is to be translated.
void group_heading(Ctx& ctx, const std::string& shown) {
  ImGui::Dummy(ImVec2(0, px(6)));
  ctx.widgets().fitted_label(shown, {ImGui::GetContentRegionAvail().x, px(20)}, theme::semibold(12.5f),
                             ctx.palette().text_muted);
}

// A header button at `right`, moving `right` past it.
Widgets::ToolPress header_button(Ctx& ctx, std::string_view icon, std::string_view tooltip, bool selected,
                                 float& right) {
  // The y comes from the cursor, which the button itself then moves on. A caller placing several
  // in a row has to set the cursor back to the row's y before each one.
  const float side = px(InspectorTab::kHeaderHeight);
  right -= side;
  ImGui::SetCursorScreenPos(ImVec2(right, ImGui::GetCursorScreenPos().y));
  const Widgets::ToolPress press =
      ctx.widgets().tool_button(icon, i18n::tr(tooltip), selected, false, side, ctx.palette());
  right -= ImGui::GetStyle().ItemSpacing.x;
  return press;
}

// Hide all comments, or show them again: the pages' images, drawn with
// or without them, are drawn anew.
void flip_comments_hidden(Ctx& ctx) {
  // Does nothing without an open document. If the engine reports that the switch did not take
  // effect, the images are kept, since they still match.
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document || !ctx.engine().set_comments_hidden(view->id, !document->comments_hidden())) return;
  // The textures are not freed here but queued in ctx.retired().
  for (const std::uint64_t texture : canvas_state(*view).images.clear()) ctx.retired().push_back(texture);
}

}  // namespace

void CommentsPanel::attach(CommandTable& commands, Requests&) {
  commands.add("comment.list", {[](Ctx& ctx) { ctx.settings().docking.show(RightPanel::Comments); }, nullptr});
  commands.add("comment.hide_all", {flip_comments_hidden, nullptr});
  // Unlike comment.list, this needs an open document and is silently ignored without one.
  commands.add("comment.flatten", {[](Ctx& ctx) {
                                     if (const DocView* view = ctx.tabs().active_view())
                                       (void)apply_and_tell(ctx, view->id, engine::Flatten{.comments = true});
                                   },
                                   nullptr});
}

// Counts whole threads: a comment with two replies and a checkmark counts once, because everything
// that answers another annotation is left out.
std::optional<std::size_t> CommentsPanel::count(const Ctx&, const TabFrame& frame) const {
  const auto& annotations = frame.document.view().annotations;
  return static_cast<std::size_t>(
      std::count_if(annotations.begin(), annotations.end(), [](const AnnotationInfo& a) { return !a.in_reply_to; }));
}

// Places three buttons from the right edge inwards, leaving `right` at the free space before them,
// and then runs whichever of the two popups is open.
void CommentsPanel::header_buttons(Ctx& ctx, TabFrame& frame, InspectorRequests& requests, float& right) {
  CommentsView& view = views_.of(frame.view.id);
  const float y = ImGui::GetCursorScreenPos().y;
  // Right to left: search, filter, more options.
  if (header_button(ctx, "search", "Search comments", view.search.has_value(), right).primary) {
    // Closing the search throws its text away, so the list is no longer narrowed by a field that
    // cannot be seen.
    if (view.search) {
      view.search.reset();
    } else {
      view.search.emplace();
      view.focus_search = true;
    }
  }
  ImGui::SetCursorScreenPos(ImVec2(right, y));
  // Computed before header_button moves `right`, so it names the lower left corner of the button
  // about to be drawn. more_at works the same way.
  const ImVec2 filter_at(right - px(kHeaderHeight), y + px(kHeaderHeight));
  toggle_popup("comment-filters",
               header_button(ctx, "filter", "Filter comments", view.filters.active(), right).primary);
  ImGui::SetCursorScreenPos(ImVec2(right, y));
  const ImVec2 more_at(right - px(kHeaderHeight), y + px(kHeaderHeight));
  toggle_popup("comment-options", header_button(ctx, "ellipsis", "More options", false, right).primary);
  ImGui::SetCursorScreenPos(ImVec2(right, y));

  // Sets the position only as the popup appears. While it is closed, BeginPopup discards the
  // pending position, so it cannot leak to another window.
  ImGui::SetNextWindowPos(filter_at, ImGuiCond_Appearing);
  if (ImGui::BeginPopup("comment-filters")) {
    // The choices come from all threads, not from those the filters let through; otherwise a value
    // switched off would vanish from the menu.
    filter_menu(ctx, present(threads(frame.document.view().annotations)), view.filters);
    ImGui::EndPopup();
  }
  ImGui::SetNextWindowPos(more_at, ImGuiCond_Appearing);
  if (ImGui::BeginPopup("comment-options")) {
    // Assigned only when an item was chosen, so a command already in the requests is not wiped by
    // an idle menu.
    if (std::optional<std::string> command = more_options_menu(ctx, view)) requests.command = std::move(command);
    ImGui::EndPopup();
  }
}

void CommentsPanel::attach_settings(SettingTable& settings) {
  settings.option(id(), "comment", {[](Ctx& ctx, std::string_view value) -> base::Status<std::string> {
                    DocView* view = ctx.tabs().active_view();
                    if (!view) return base::err(std::string("`comment` needs an open document"));
                    const std::size_t colon = value.find(':');
                    if (colon == std::string_view::npos) return base::err(std::string("comment: PAGE:INDEX"));
                    const auto page = read_unsigned<std::uint64_t>(base::utf8::trim(value.substr(0, colon)));
                    const auto index = read_unsigned<std::uint64_t>(base::utf8::trim(value.substr(colon + 1)));
                    if (!page.ok() || !index.ok()) return base::err(std::string("comment: PAGE:INDEX"));
                    // The setting counts from one, the list from zero: "3:1" selects page 2, index
                    // 0. Zero is kept as zero so that the subtraction cannot wrap, which makes
                    // "0:0" the same as "1:1".
                    const auto from_one = [](std::uint64_t n) { return n == 0 ? n : n - 1; };
                    comments_of(*view).selection = CommentRef{from_one(page.value()), from_one(index.value())};
                    // Picked up by body, which turns it into a scroll to the selected card.
                    comments_of(*view).reveal_in_panel = true;
                    return base::ok_status<std::string>();
                  }});
}

void CommentsPanel::above_body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  CommentsView& view = views_.of(frame.view.id);
  // An unset search means the field is closed; an empty one means it is open with nothing typed.
  if (!view.search) return;
  ctx.widgets().text_input("##comment-search", *view.search, false, i18n::tr("Search comments"),
                           {.width = ImGui::GetContentRegionAvail().x,
                            .take_focus = std::exchange(view.focus_search, false),
                            .name = i18n::tr("Search comments")});
  ImGui::Dummy(ImVec2(0, px(6)));
}

void CommentsPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  CommentsView& view = views_.of(frame.view.id);
  CommentState& canvas = comments_of(frame.view);
  const auto& annotations = frame.document.view().annotations;
  const bool can_comment = frame.document.can_comment();
  // The page's comment menu asked for a reply, or the page picked a comment.
  if (std::exchange(canvas.reveal_in_panel, false)) view.scroll_to_selected = true;
  // The flag is cleared even when nothing is selected, so an unanswered request does not fire on a
  // later selection. Focus is asked for only where a reply box will be drawn to use it up.
  if (std::exchange(canvas.reply_in_panel, false) && canvas.selection) {
    view.reply_text.clear();
    view.focus_reply = can_comment;
  }
  if (annotations.empty()) {
    empty_state(ctx, "message-square-text", "No comments yet.");
    // How to add one, centred under it.
    const std::string hint(i18n::tr("Pick a tool in the quick bar, or type above."));
    const float width = ImGui::GetContentRegionAvail().x;
    const theme::Font small = theme::proportional(11.5f);
    // Capped at the available width, which keeps the centring offset below from going negative.
    const float hint_width = std::min(text_width(small, hint) + px(2), width);
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x + (width - hint_width) / 2, ImGui::GetCursorScreenPos().y));
    ctx.widgets().fitted_label(hint, {hint_width, small.size}, small, ctx.palette().text_muted);
    return;
  }
  // `shown` holds pointers into `all`, so `all` has to stay alive and unchanged until the loop is
  // done.
  const std::vector<Thread> all = threads(annotations);
  const std::vector<const Thread*> shown = listed(all, view.search.value_or(""), view.filters, view.sort);
  // Differs from the case above: there are comments, but the search or the filters hide them all.
  if (shown.empty()) {
    ctx.widgets().fitted_label(i18n::tr("No comments match."),
                               {ImGui::GetContentRegionAvail().x, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(),
                               ctx.palette().text_muted);
    return;
  }
  CardContext card{view, canvas, can_comment, ctx.settings().author};
  // Only the cards in sight are laid out: a list of a hundred thousand
  // costs a frame what the few on screen cost.
  RowsInSight& rows = view.rows;
  // Each row is offered with draw(), and only when that returns true is it laid out and closed
  // with drawn(). Rows out of sight must still be offered, so that their place in the list is
  // accounted for.
  rows.begin(ImGui::GetContentRegionAvail().x, px(1));
  // Both start unset, so the first comment gets its heading even when it is on page 0.
  std::optional<std::size_t> page;
  std::optional<std::string> group;
  for (const Thread* thread : shown) {
    const AnnotationInfo& comment = *thread->comment;
    if (view.sort == SortMode::Page) {
      // A heading comes whenever the page changes, which relies on `shown` being in page order:
      // pages 0, 0, 2 give two headings, before the first and the third card.
      if (page != comment.page) {
        page = comment.page;
        if (rows.draw({kPageHeading, comment.page, 0})) {
          ImGui::Dummy(ImVec2(0, px(6)));
          // Counted over `all`, so the number is that of the page's comments and does not shrink
          // with a search or a filter.
          page_heading(ctx, frame.document, comment.page, comments_on_page(all, comment.page));
          ImGui::Dummy(ImVec2(0, px(2)));
          rows.drawn();
        }
      }
    } else if (std::optional<std::string> key = group_label(comment, view.sort); key && key != group) {
      if (rows.draw({kGroupHeading, 0, 0})) {
        // An author is shown as spelt; the other headings are texts of the program.
        const bool as_spelt = view.sort == SortMode::Author && comment.author;
        // A colour's key is shown as it stands, like an author's name. A comment lacking the
        // author or colour sorted by gets a translated heading instead.
        const bool colour_key = view.sort == SortMode::Colour && comment.color;
        group_heading(ctx, as_spelt || colour_key ? *key : std::string(i18n::tr(*key)));
        rows.drawn();
      }
      // Moved only after the heading has used the key, and also when the heading was out of sight,
      // or the next comment of the group would offer it again.
      group = std::move(key);
    }
    // The selected card and the one being edited stay live: they take
    // typing, and the selected one may be brought into view.
    const CommentRef ref{comment.page, comment.index};
    const bool live = canvas.selection == ref || (view.editing && view.editing->comment == ref);
    if (!rows.draw({kCard, comment.page, comment.index}, live)) continue;
    // Cards reuse labels such as "More" and "Save". The two ids keep those widgets apart, and both
    // must be popped before the next card.
    ImGui::PushID(static_cast<int>(comment.page));
    ImGui::PushID(static_cast<int>(comment.index));
    comment_card(ctx, card, *thread, requests, copied_);
    ImGui::PopID();
    ImGui::PopID();
    rows.drawn();
  }
  rows.end();
}

void CommentsPanel::after(Ctx&, TabFrame&) {
  // Taking the text out empties copied_, so the clipboard is written once per choice and not each
  // frame. An empty text is written too, since only an unset value is skipped.
  if (std::optional<std::string> copied = std::exchange(copied_, std::nullopt)) {
    ImGui::SetClipboardText(copied->c_str());
  }
}

}  // namespace vl::desktop
