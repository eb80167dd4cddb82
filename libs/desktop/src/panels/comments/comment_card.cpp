// The card is laid out top to bottom first and its frame painted under it
// afterwards (a draw-list channel below), since only then is its height
// known.
#include "comment_card.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "annot/review_state.hpp"
#include "base/utf8.hpp"
#include "desktop/canvas/review_badge.hpp"
#include "desktop/color_swatches.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/rtl_display.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::comments {
namespace {

// Sizes in this file are in unscaled points until they pass through here. The constants below are
// such points, so adding one raw to a window coordinate would be wrong at any scale other than 1.
float px(float points) { return ui_scale::px(points); }

// Inner margins of the card: left, right, top, bottom.
constexpr float kLeft = 10, kRight = 8, kTop = 10, kBottom = 10;
// The side of the square a badge is painted in, and so also the height of the header row. The disc
// has a radius of 12 points, which leaves one point free on each side.
constexpr float kBadge = 26;
// Smaller than the badge and centred against it: (26 - 22) / 2 puts a button 2 points below the
// row's top.
constexpr float kHeaderButton = 22;
// The space above each reply, which holds its connector.
constexpr float kReplyGap = 10;
// The selected card's bar along its left edge.
constexpr theme::Colour kSelectedBar{1, 101, 221, 255};
// The review states in the menu's order.
constexpr annot::ReviewState kMenuStates[] = {annot::ReviewState::None, annot::ReviewState::Accepted,
                                              annot::ReviewState::Cancelled, annot::ReviewState::Completed,
                                              annot::ReviewState::Rejected};

// Page and index together keep the ids of two cards apart: "card" for page 2, index 0 gives
// "card-2-0". Input fields, buttons and popups build theirs here.
std::string id_of(std::string_view what, const CommentRef& ref) {
  return std::string(what) + "-" + std::to_string(ref.page) + "-" + std::to_string(ref.index);
}

// What a file's text becomes on the screen: trimmed, in display order.
std::string shown_text(const std::optional<std::string>& text) {
  // The copy into a std::string is made within this one expression, while the temporary from
  // value_or is still alive. Missing and blank text both come out empty, which is what callers
  // test for.
  return std::string(widgets::display_order(base::utf8::trim(text.value_or(""))));
}

// A colour from the file is made opaque; without one the fallback is returned as it is.
theme::Colour display_colour(const std::optional<Colour>& colour, const theme::Colour& fallback) {
  if (!colour) return fallback;
  return {colour_byte((*colour)[0]), colour_byte((*colour)[1]), colour_byte((*colour)[2]), 255};
}

// Light colours are darkened on the light look, and dark ones lightened on
// the dark look, so the icon stays visible on the badge's grey.
theme::Colour badge_tint(const theme::Colour& colour, const theme::Palette& palette) {
  // Green weighs most and blue least, as the eye sees them, so a pure yellow (255, 255, 0) counts
  // as light at about 237 while a pure blue counts as dark at about 18.
  const float luminance = 0.2126f * colour[0] + 0.7152f * colour[1] + 0.0722f * colour[2];
  // The two limits overlap: a colour with a luminance from 140 to 150 is left alone on both looks.
  if (palette.is_dark ? luminance >= 140 : luminance <= 150) return colour;
  const auto shade = [&](std::uint8_t c) {
    // Both formulas stay within 0 to 255, so the cast cannot wrap. On the light look 255 becomes
    // 140 and 0 stays 0; on the dark look 0 becomes 140 and 255 stays 255.
    return static_cast<std::uint8_t>(palette.is_dark ? c + (255 - c) * 0.55f : c * 0.55f);
  };
  return {shade(colour[0]), shade(colour[1]), shade(colour[2]), 255};
}

// Paints either an icon or a short text on the same grey disc. The tint applies to the icon only:
// text takes the palette's own text colour, so reply badges look alike whatever tint they are
// given.
void paint_badge(ImDrawList& list, ImVec2 at, const theme::Palette& palette, std::optional<std::string_view> icon,
                 std::string_view text, const theme::Colour& tint) {
  const float side = px(kBadge);
  const ImVec2 centre(at.x + side / 2, at.y + side / 2);
  const std::uint8_t grey = palette.is_dark ? 85 : 216;
  list.AddCircleFilled(centre, px(12), IM_COL32(grey, grey, grey, 255));
  if (icon) {
    icons::paint(list, {at.x, at.y, at.x + side, at.y + side}, *icon, std::round(px(13)),
                 theme::packed(badge_tint(tint, palette)));
    return;
  }
  const theme::Font font = theme::semibold(10.5f);
  // Face and size fall back together. Taking the current font with the other font's size would
  // measure and draw the initials at a size that does not belong to it.
  ImFont* face = font.face ? font.face : ImGui::GetFont();
  const float size = font.face ? font.size : ImGui::GetFontSize();
  // A string_view need not end in a zero, and both ImGui calls below read up to one.
  const std::string shown(text);
  // The huge width limit and the wrap width of 0 give the extent of the text on a single line,
  // which is then halved to centre it on the disc.
  const ImVec2 extent = face->CalcTextSizeA(size, 1e9f, 0, shown.c_str());
  list.AddText(face, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), theme::packed(palette.text),
               shown.c_str());
}

// Measures under the font the label will be drawn with, since the current font may differ. The two
// extra points are slack for a label that is given exactly this width.
float text_width(const std::string& text, const theme::Font& font) {
  const theme::FontScope scope(font);
  return ImGui::CalcTextSize(text.c_str()).x + px(2);
}

// The height a wrapped text takes at the current font.
float wrapped_height(const std::string& text, float width) {
  // ImGui reads a wrap width of zero or less as something other than a narrow column, so a card
  // squeezed to nothing is measured at 1 instead.
  return ImGui::CalcTextSize(text.c_str(), nullptr, false, std::max(width, 1.0f)).y;
}

// Draws a wrapped text from (x, y); the y below it.
float wrapped(Widgets& widgets, const std::string& text, float x, float y, float width, const theme::Colour& colour) {
  // The label is placed by its vertical middle, so the height has to be known before it is drawn.
  // The same height then gives the y for whatever follows.
  const float height = wrapped_height(text, width);
  widgets.wrapped_label(text, {x, y + height / 2}, width, colour);
  return y + height;
}

// What header_row passes back to comment_card, which opens the menu itself and needs to know how
// far right the header can be clicked without covering a button.
struct Header {
  bool menu = false;  // the card's "More" button was pressed
  ImVec2 menu_at{};
  float buttons_left = 0;  // where the header's buttons start (window x)
};

// Fills the row from both ends: the badge from the left, then buttons and marks from the right,
// each moving `buttons` further left. Author and date share what remains, so they must come last.
Header header_row(Ctx& ctx, CardContext& card, const AnnotationInfo& comment, bool selected, bool marked,
                  InspectorRequests& requests, float x, float y, float right) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  paint_badge(list, ImVec2(x, y), palette, kind_icon(comment.subtype), {},
              display_colour(comment.color, palette.accent));
  Header header;
  float buttons = right;
  const float side = px(kHeaderButton);
  const float button_y = y + (px(kBadge) - side) / 2;
  // The selected card shows the checkmark as a toggle. Any other card, or a document that takes no
  // comments, shows it as a plain picture, and only when it is set.
  if (selected && card.can_comment) {
    buttons -= side;
    ImGui::SetCursorScreenPos(ImVec2(buttons, button_y));
    if (widgets.icon_button("ellipsis", i18n::tr("More"), true, side)) {
      header.menu = true;
      // The lower left corner of the button, so that the menu drops down from it.
      header.menu_at = ImVec2(buttons, button_y + side);
    }
    buttons -= side + px(4);
    ImGui::SetCursorScreenPos(ImVec2(buttons, button_y));
    const Widgets::ToolPress press = widgets.tool_button(
        "circle-check", i18n::tr(marked ? "Remove checkmark" : "Mark with checkmark"), marked, false, side, palette);
    if (press.primary) {
      // Nothing changes here: the wish is left in requests.edit, which holds a single edit.
      // `marked` is this frame's state, so its opposite is asked for.
      requests.edit = engine::SetCheckmark{std::string(card.author), {comment.page, comment.index}, !marked};
    }
  } else if (marked) {
    buttons -= px(16);
    icons::paint(list, {buttons, y, buttons + px(14), y + px(kBadge)}, "circle-check", std::round(px(14)),
                 theme::packed(palette.accent));
    widgets.picture(i18n::tr("Marked"), {buttons, y, buttons + px(14), y + px(kBadge)});
  }
  // Independent of the branch above, so a lock can stand to the left of either the buttons or the
  // checkmark.
  if (comment.locked) {
    buttons -= px(16);
    icons::paint(list, {buttons, y, buttons + px(13), y + px(kBadge)}, "lock", std::round(px(13)),
                 theme::packed(palette.text_muted));
    widgets.picture(i18n::tr("Locked"), {buttons, y, buttons + px(13), y + px(kBadge)});
  }
  header.buttons_left = buttons;

  const float text_x = x + px(kBadge) + px(8);
  // The floor of 10 points keeps the width positive on a very narrow card, where the buttons may
  // reach past the start of the text.
  const float room = std::max(buttons - px(6) - text_x, px(10));
  const std::string author =
      comment.author ? std::string(widgets::display_order(*comment.author)) : std::string(i18n::tr("Unknown author"));
  const theme::Font name_font = theme::semibold(12.5f);
  // A long name leaves room for the date. On a selected card 300 points wide, both buttons end at
  // 244 and the text starts at 44, so room is 194; the name gets at most 116 and the date about
  // 72.
  const float name_width = std::min(text_width(author, name_font), comment.modified ? room * 0.6f : room);
  ImGui::SetCursorScreenPos(ImVec2(text_x, y));
  widgets.fitted_label(author, {name_width, px(kBadge)}, name_font, palette.text);
  // The date is dropped altogether when 20 points or less are left beside the name.
  if (comment.modified && room - name_width > px(20)) {
    ImGui::SetCursorScreenPos(ImVec2(text_x + name_width + px(6), y));
    widgets.fitted_label(*comment.modified, {room - name_width - px(6), px(kBadge)}, theme::proportional(11),
                         palette.text_muted);
  }
  return header;
}

// The editor in place of the text; the y below it.
float editor(Ctx& ctx, CardContext& card, const AnnotationInfo& comment, InspectorRequests& requests, float x, float y,
             float width) {
  Widgets& widgets = ctx.widgets();
  // Dereferenced without a test: comment_card calls this only when an edit is under way and
  // belongs to this very comment.
  InPlaceEdit& editing = *card.view.editing;
  const CommentRef ref{comment.page, comment.index};
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  // Focus is taken for one frame only. If the flag stayed set, the field would pull the focus back
  // each frame and the buttons below could not keep it.
  const bool focus = std::exchange(card.view.focus_editor, false);
  widgets.text_area("##" + id_of("comment-edit", ref), editing.text, {width, ImGui::GetTextLineHeight() * 2 + px(10)},
                    focus, i18n::tr("Comment text"));
  // ImGui may end the field's activity in the same frame as the Escape press, hence both tests.
  // They ask about the last item, so they must stay ahead of the buttons.
  const bool escaped = (ImGui::IsItemActive() || ImGui::IsItemDeactivated()) && ImGui::IsKeyPressed(ImGuiKey_Escape);
  y = ImGui::GetItemRectMax().y + px(6);
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  const bool save = widgets.pill_button(i18n::tr("Save"), true, ctx.palette());
  ImGui::SameLine();
  const bool cancel = widgets.pill_button(i18n::tr("Cancel"), false, ctx.palette());
  y = ImGui::GetItemRectMax().y;
  // The request is built before the reset, because `editing` refers into the optional that the
  // reset empties. The text goes out as typed, neither trimmed nor checked for being empty.
  if (save) {
    requests.edit = engine::EditComment{editing.text, {comment.page, comment.index}};
    card.view.editing.reset();
  } else if (cancel || escaped) {
    card.view.editing.reset();
  }
  return y;
}

// Returns y unchanged when the status has no badge, so a card without one gets no gap either.
float status_row(Ctx& ctx, std::string_view status, float x, float y) {
  const std::optional<ReviewBadge> badge = review_badge(status);
  if (!badge) return y;
  y += px(4);
  const theme::Colour colour{badge->colour[0], badge->colour[1], badge->colour[2], 255};
  const float height = px(16);
  icons::paint(*ImGui::GetWindowDrawList(), {x, y, x + px(13), y + height}, badge->icon, std::round(px(13)),
               theme::packed(colour));
  const std::string label(i18n::tr(badge->label));
  ImGui::SetCursorScreenPos(ImVec2(x + px(18), y));
  const theme::Font font = theme::medium(11.5f);
  ctx.widgets().fitted_label(label, {text_width(label, font), height}, font, colour);
  return y + height;
}

float reply_rows(Ctx& ctx, const Thread& thread, float x, float y, float width) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  for (const AnnotationInfo* reply : thread.replies) {
    // Replies that carry a state are not conversation. The same list is read by review_status and
    // is_marked, which turn it into the status row and the checkmark, so showing them here would
    // repeat that.
    if (reply->state) continue;
    const float above = y;
    y += px(kReplyGap);
    // A short connector under the badges' middle, within the gap above the
    // reply: it never reaches into the text over it, at any scale.
    const float middle = x + px(kBadge) / 2;
    // With the gap of 10 points the line runs from 2 below the previous row to 1 above the badge,
    // which makes it 7 long.
    list.AddLine(ImVec2(middle, above + px(2)), ImVec2(middle, y - px(1)), theme::packed(palette.border), px(1.5f));
    paint_badge(list, ImVec2(x, y), palette, std::nullopt, initials(reply->author.value_or("?")), palette.accent);
    const float column = x + px(kBadge) + px(8);
    const float room = std::max(x + width - column, px(10));
    const std::string author =
        reply->author ? std::string(widgets::display_order(*reply->author)) : std::string(i18n::tr("Reply"));
    ImGui::SetCursorScreenPos(ImVec2(column, y));
    // Unlike in the header, the name's share is fixed and not fitted to its text, so the dates of
    // successive replies line up.
    const float name_width = reply->modified ? room * 0.6f : room;
    widgets.fitted_label(author, {name_width, px(16)}, theme::semibold(12), palette.text);
    if (reply->modified) {
      ImGui::SetCursorScreenPos(ImVec2(column + name_width + px(4), y));
      widgets.fitted_label(*reply->modified, {room - name_width - px(4), px(16)}, theme::proportional(11),
                           palette.text_muted);
    }
    // Starts below the 16 point row of name and date, with 2 points between.
    float bottom = y + px(18);
    if (const std::string text = shown_text(reply->contents); !text.empty()) {
      bottom = wrapped(widgets, text, column, bottom, room, palette.text);
    }
    // A reply without text would end 18 points down, above the bottom of its badge at 26; the
    // larger value keeps the next connector clear of the badge.
    y = std::max(bottom, y + px(kBadge));
  }
  return y;
}

// The draft lives in the view and not in the card, so there is one for the whole list. It works
// because only the selected card shows this box, and comment_card clears the draft when a click
// selects another card.
float reply_box(Ctx& ctx, CardContext& card, const AnnotationInfo& comment, InspectorRequests& requests, float x,
                float y, float width) {
  Widgets& widgets = ctx.widgets();
  const CommentRef ref{comment.page, comment.index};
  y += px(8);
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  const bool focus = std::exchange(card.view.focus_reply, false);
  const TextFieldKeys keys =
      widgets.text_input("##" + id_of("comment-reply", ref), card.view.reply_text, false, i18n::tr("Add a reply"),
                         {.width = width, .take_focus = focus, .name = i18n::tr("Add a reply")});
  y = ImGui::GetItemRectMax().y + px(6);
  const std::string post(i18n::tr("Post"));
  // A draft of nothing but blanks counts as empty: it disables the button and, through the test
  // below, the Enter key too.
  const bool ready = !base::utf8::trim(card.view.reply_text).empty();
  ImGui::SetCursorScreenPos(ImVec2(x + width - Widgets::pill_size(post)[0], y));
  const bool posted = widgets.pill_button(post + "##" + id_of("comment-post", ref), false, ctx.palette(), ready);
  y = ImGui::GetItemRectMax().y;
  if (ready && (posted || keys.entered)) {
    // Takes the draft and empties the field in one step, so the next frame starts blank. The
    // trimmed part is copied before the temporary it came from is gone.
    const std::string text(base::utf8::trim(std::exchange(card.view.reply_text, {})));
    requests.edit = engine::Reply{text, std::string(card.author), {comment.page, comment.index}};
  }
  return y;
}

// The contents of the popup, run between BeginPopup and EndPopup in comment_card. Changes to the
// comment go into `requests`, copied text into `copied`, and the two property items to
// ctx.requests().
void card_menu(Ctx& ctx, CardContext& card, const Thread& thread, bool marked, InspectorRequests& requests,
               std::optional<std::string>& copied) {
  Widgets& widgets = ctx.widgets();
  const AnnotationInfo& comment = *thread.comment;
  const engine::CommentAddress address{comment.page, comment.index};
  const std::string author(card.author);
  // An empty item that gives the popup a least width of 160 points.
  ImGui::Dummy(ImVec2(px(160), 0));
  if (widgets.menu_item(i18n::tr("Edit"), {}, card.can_comment)) {
    // The editor starts from the raw contents, not from shown_text: that one is trimmed and put in
    // display order, and saving it would write the altered text back to the file.
    card.view.editing = InPlaceEdit{{comment.page, comment.index}, comment.contents.value_or("")};
    card.view.focus_editor = true;
    ImGui::CloseCurrentPopup();
  }
  if (widgets.submenu(i18n::tr("Set status"), card.can_comment)) {
    for (const annot::ReviewState state : kMenuStates) {
      if (widgets.menu_item(i18n::tr(annot::label(state)), {})) {
        requests.edit = engine::SetReviewStatus{author, address, state};
        ImGui::CloseCurrentPopup();
      }
    }
    widgets.end_submenu();
  }
  if (widgets.menu_item(i18n::tr(marked ? "Remove checkmark" : "Mark with checkmark"), {}, card.can_comment)) {
    requests.edit = engine::SetCheckmark{author, address, !marked};
    ImGui::CloseCurrentPopup();
  }
  if (widgets.menu_item(i18n::tr("Copy text"), {})) {
    // A comment without text still sets `copied`, to an empty string, which is not the same as
    // leaving it unset.
    copied = comment.contents.value_or("");
    ImGui::CloseCurrentPopup();
  }
  ImGui::Separator();
  if (widgets.menu_item(i18n::tr("Properties\u2026"), {})) {
    ctx.requests().ask(ctx, OpenCommentProperties{comment.page, comment.index});
    ImGui::CloseCurrentPopup();
  }
  // Only a comment some comment tool makes has a default look to give.
  const bool has_tool =
      comments::tool_of_comment(comment.subtype, comment.intent.value_or(""), std::nullopt).has_value();
  if (widgets.menu_item(i18n::tr("Make Current Properties Default"), {}, has_tool)) {
    ctx.requests().ask(ctx, MakeCommentStyleDefault{comment.page, comment.index});
    ImGui::CloseCurrentPopup();
  }
  ImGui::Separator();
  // Locking blocks deletion only; the other items depend on can_comment alone.
  if (widgets.menu_item(i18n::tr("Delete"), {}, card.can_comment && !comment.locked)) {
    // The selection is an address by page and index, so it is dropped together with the comment it
    // names.
    card.canvas.selection.reset();
    requests.edit = engine::DeleteComment{address};
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace

void comment_card(Ctx& ctx, CardContext& card, const Thread& thread, InspectorRequests& requests,
                  std::optional<std::string>& copied) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const AnnotationInfo& comment = *thread.comment;
  const CommentRef ref{comment.page, comment.index};
  // Decided once, before any input is handled. A click further down changes the selection, but the
  // card takes its new look in the next frame.
  const bool selected = card.canvas.selection == ref;
  const bool editing = card.view.editing && card.view.editing->comment == ref;
  const bool marked = is_marked(thread.replies);
  const std::string_view kind = kind_label(comment);

  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Every row gets the same inner width: a card 300 points wide leaves 300 - 10 - 8 = 282.
  const float x = top.x + px(kLeft), right = top.x + width - px(kRight), inner = right - x;
  // Channel 1 is drawn over channel 0. ImGui does not nest splits of one draw list, so the row
  // functions must not split it again, and each path has to reach ChannelsMerge.
  list.ChannelsSplit(2);
  list.ChannelsSetCurrent(1);

  float y = top.y + px(kTop);
  const Header header = header_row(ctx, card, comment, selected, marked, requests, x, y, right);
  y += px(kBadge) + px(4);
  const float header_bottom = y;
  if (editing) {
    y = editor(ctx, card, comment, requests, x, y, inner);
  } else {
    std::string text = shown_text(comment.contents);
    const bool empty = text.empty();
    // A comment without text shows its kind in the muted colour, so the card is never blank.
    if (empty) text = std::string(i18n::tr(kind));
    const theme::Colour& colour = empty ? palette.text_muted : palette.text;
    // Only the selected card shows its whole text wrapped; the others keep to one line, which
    // keeps the list compact.
    if (selected) {
      y = wrapped(widgets, text, x, y, inner, colour);
    } else {
      ImGui::SetCursorScreenPos(ImVec2(x, y));
      widgets.fitted_label(text, {inner, ImGui::GetTextLineHeight()}, theme::proportional(13), colour);
      y += ImGui::GetTextLineHeight();
    }
  }
  y = status_row(ctx, review_status(thread.replies), x, y);
  y = reply_rows(ctx, thread, x, y, inner);
  if (selected && card.can_comment) y = reply_box(ctx, card, comment, requests, x, y, inner);
  const float bottom = y + px(kBottom);

  list.ChannelsSetCurrent(0);
  const ImVec2 frame_max(top.x + width, bottom);
  const float rounding = px(6);
  if (selected) {
    list.AddRectFilled(top, frame_max, theme::packed(palette.accent_soft), rounding);
    list.AddRectFilled(top, ImVec2(top.x + px(4), bottom), theme::packed(kSelectedBar), rounding,
                       ImDrawFlags_RoundCornersLeft);
  }
  // The dividing line lies 2 points below the card, inside the 5 points left before the next one.
  list.AddLine(ImVec2(top.x + px(10), bottom + px(2)), ImVec2(frame_max.x - px(10), bottom + px(2)),
               theme::packed(palette.border), px(1));
  list.ChannelsMerge();

  // The selected card takes clicks on its header and text only, so that
  // its editors and buttons stay usable.
  const std::array<float, 4> area = selected ? std::array<float, 4>{top.x, top.y, header.buttons_left, header_bottom}
                                             : std::array<float, 4>{top.x, top.y, frame_max.x, bottom};
  // Worked out anew, because the text drawn above may have been replaced by the kind. A kind
  // "Note" with the text "ok" is labelled "Note: ok", and without text just "Note".
  const std::string text = shown_text(comment.contents);
  const std::string label = std::string(i18n::tr(kind)) + (text.empty() ? "" : ": " + text);
  const Widgets::Sense sense = widgets.check_area(label + "##" + id_of("card", ref), area, selected);
  if (sense.hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::SetTooltip(
        "%s", i18n::fill(i18n::tr("{kind} \u2014 click to show it on the page"), {{"kind", i18n::tr(kind)}}).c_str());
  }
  // A press that moved before its release is a drag and selects nothing.
  if (sense.released && !sense.moved) {
    card.canvas.selection = ref;
    // The draft belonged to the card selected before. Clicking the card that is already selected
    // keeps what was typed.
    if (!selected) card.view.reply_text.clear();
    // The top of the comment a little below the canvas's top edge.
    requests.navigation = render::inspect::Destination{
        comment.page, render::inspect::view::Xyz{std::nullopt, comment.rect.y1 + 36, std::nullopt}};
    // The release has already selected the comment and asked for navigation, so a double click
    // does both and then opens the editor.
    if (sense.clicks >= 2 && card.can_comment) {
      card.view.editing = InPlaceEdit{ref, comment.contents.value_or("")};
      card.view.focus_editor = true;
    }
  }
  // One popup serves both the "More" button and the secondary click, so the two ways in offer the
  // same items.
  const std::string menu = id_of("card-menu", ref);
  if (header.menu) {
    // Applies to the next window begun, which is the popup below, and only in the frame of the
    // press. After a secondary click no position is set and ImGui opens it at the mouse.
    ImGui::SetNextWindowPos(header.menu_at);
    ImGui::OpenPopup(menu.c_str());
  } else if (sense.secondary_clicked) {
    card.canvas.selection = ref;
    ImGui::OpenPopup(menu.c_str());
  }
  if (ImGui::BeginPopup(menu.c_str())) {
    card_menu(ctx, card, thread, marked, requests, copied);
    ImGui::EndPopup();
  }
  // `selected` is tested first so that the request waits for the right card; the other way round,
  // the first card drawn would use it up.
  if (selected && std::exchange(card.view.scroll_to_selected, false)) {
    // The cursor goes to the card's middle, and 0.5 then centres that point in the view: a card
    // from 1000 to 1100 is centred on 1050.
    ImGui::SetCursorScreenPos(ImVec2(top.x, (top.y + bottom) / 2));
    ImGui::SetScrollHereY(0.5f);
  }
  // All rows were placed at absolute positions, so the cursor is put below the card by hand. The
  // empty item makes ImGui count the space as content for scrolling.
  ImGui::SetCursorScreenPos(ImVec2(top.x, bottom + px(5)));
  ImGui::Dummy(ImVec2(width, 0));
}

}  // namespace vl::desktop::comments
