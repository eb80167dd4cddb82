/*
 * Draws an outline as an indented tree of rows and notes at most one requested action per frame
 * for the caller to carry out. bookmark_rows walks the top level and row recurses into open
 * children, both sharing one index path that is changed in place. A row is either the rename field
 * or a wrapped title with its page label, chevron and context menu. Clicks set a navigation
 * request, while renames and menu entries fill rows.action, where a later one replaces an earlier
 * one. The outline itself is only read here; the open state and the rename text live in rows.tree.
 */
#include "bookmark_tree.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/utf8.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

namespace inspect = render::inspect;

float px(float points) { return ui_scale::px(points); }

// Sizes in points, unscaled; each use passes them through px.
constexpr float kIndent = 16, kTitleLeft = 20, kPad = 6, kMinHeight = 28, kChevron = 16, kChevronIcon = 14;
constexpr std::size_t kTitleLines = 3;
// What is laid out of a title and measured of its last line: three lines
// of a panel never hold more, and a hostile title may be huge.
constexpr std::size_t kTitleBytes = 4096, kLastLineBytes = 1024;

// The first bytes of the text, cut between characters.
std::string_view head(std::string_view text, std::size_t bytes) {
  // The loop below reads text[bytes], which is in range only because shorter and equal texts have
  // returned here.
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  // A two-byte character cut at 1 has a continuation byte at index 1, so the cut steps back to 0
  // and the result is empty rather than half a character.
  return text.substr(0, bytes);
}

// Measures the text as one line: FLT_MAX sets no limit and 0 turns wrapping off.
float text_width(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// The title wrapped at the width, at most three lines, the last cut with
// an ellipsis when more is left; line breaks and tabs of the title count
// as spaces.
std::string title_lines(std::string_view title, const theme::Font& font, float width) {
  // An owned, bounded copy, since the loop below keeps raw pointers into it; flat must not grow or
  // move until the loop ends.
  std::string flat(head(title, kTitleBytes));
  // The cast matters: where char is signed, the bytes of non-ASCII characters would be negative
  // and turn into spaces too. One byte replaces one byte, so the length stays the same.
  std::replace_if(
      flat.begin(), flat.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  // The wrap function takes a scale relative to the face's own size, not a size: a size of 13 on a
  // face built at 26 gives 0.5.
  const float scale = font.size / font.face->FontSize;
  const char* at = flat.data();
  const char* end = at + flat.size();
  std::string shown;
  for (std::size_t line = 0; line < kTitleLines && at < end; ++line) {
    if (!shown.empty()) shown += '\n';
    const char* cut = font.face->CalcWordWrapPositionA(scale, at, end, width);
    // On the third line with text left over, the whole rest goes to the fitting function, not just
    // the part up to the wrap point, so that it can fill the line before the ellipsis.
    if (line + 1 == kTitleLines && cut < end) {
      const std::string_view rest = head(std::string_view(at, end - at), kLastLineBytes);
      shown += fit_to_width(rest, width, "\u2026", [&](std::string_view t) { return text_width(font, t); });
      break;
    }
    // A word wider than the line still moves on by a character.
    if (cut == at) {
      // With cut left equal to at, nothing would be appended and the line would be spent empty.
      // Moving by a whole character keeps the text valid UTF-8.
      std::size_t next = static_cast<std::size_t>(at - flat.data());
      base::utf8::next_char(flat, next);
      cut = flat.data() + next;
    }
    shown.append(at, cut);
    // The spaces at the break are skipped so that the next line does not start indented.
    at = cut;
    while (at < end && *at == ' ') ++at;
  }
  return shown;
}

// Notes the action with an empty title and closes the popup, but only in the frame the entry is
// picked.
void menu_entry(BookmarkRows& rows, std::string_view label, bool enabled, BookmarkActionKind kind,
                const engine::BookmarkPath& path) {
  if (!rows.ctx.widgets().menu_item(label, {}, enabled)) return;
  rows.action = BookmarkAction{kind, path, {}};
  ImGui::CloseCurrentPopup();
}

void context_menu(BookmarkRows& rows, const engine::BookmarkPath& path, std::size_t siblings) {
  using Kind = BookmarkActionKind;
  // Whether each move is possible depends on the bookmark's place among its siblings, so the
  // caller must pass the size of the list the path's last index points into.
  const BookmarkMoves moves = bookmark_moves(path, siblings);
  menu_entry(rows, i18n::tr("Rename"), true, Kind::StartRename, path);
  // The page is kept from zero and shown from one: index 4 reads as 5.
  menu_entry(rows, i18n::fill(i18n::tr("Set to current page ({n})"), {{"n", std::to_string(rows.current_page + 1)}}),
             true, Kind::SetDestination, path);
  ImGui::Separator();
  menu_entry(rows, i18n::tr("Move up"), moves.up, Kind::MoveUp, path);
  menu_entry(rows, i18n::tr("Move down"), moves.down, Kind::MoveDown, path);
  menu_entry(rows, i18n::tr("Indent"), moves.indent, Kind::Indent, path);
  menu_entry(rows, i18n::tr("Outdent"), moves.outdent, Kind::Outdent, path);
  ImGui::Separator();
  menu_entry(rows, i18n::tr("Delete"), true, Kind::Delete, path);
}

// The rename field in the title's place; the row's height.
float rename_field(BookmarkRows& rows, const inspect::OutlineItem& item, ImVec2 top, float indent, float width) {
  // Needs a rename in progress; row calls this only after checking that there is one and that its
  // path matches.
  BookmarkRename& rename = *rows.tree.rename;
  const float left = indent + px(kTitleLeft);
  const float field = std::max(ImGui::GetFrameHeight(), 1.0f);
  const float height = std::max(field + px(2 * kPad), px(kMinHeight));
  ImGui::SetCursorScreenPos(ImVec2(top.x + left, top.y + (height - field) / 2));
  // The exchange returns the old flag, so focus is asked for in the first frame only; asking again
  // later would pull the keyboard back to the field.
  const TextFieldKeys keys = framed_field(rows.ctx, "##rename", rename.text,
                                          {.width = std::max(width - left - px(8), px(40)),
                                           .take_focus = !std::exchange(rename.focus_asked, true),
                                           .name = i18n::tr("Rename")});
  // Escape is tested before the end of editing, so a frame that reports both discards the text.
  if (keys.escaped) {
    rows.tree.rename.reset();
  } else if (keys.ended) {
    // rename refers into the optional, so the title and path are taken out before reset destroys
    // them.
    std::string title(base::utf8::trim(rename.text));
    engine::BookmarkPath path = std::move(rename.path);
    rows.tree.rename.reset();
    // An empty or unchanged title only ends the editing.
    if (!title.empty() && title != item.title) {
      rows.action = BookmarkAction{BookmarkActionKind::Rename, std::move(path), std::move(title)};
    }
  }
  return height;
}

// Draws one bookmark and, when open, its children. The path is the caller's own buffer: it names
// this item on entry and has to be the same again on return.
void row(BookmarkRows& rows, const inspect::OutlineItem& item, engine::BookmarkPath& path, std::size_t siblings) {
  // A row the search leaves out takes no room, and its children are not visited either.
  if (rows.filtering && !bookmark_kept(rows.tree.shown, path)) return;
  Widgets& widgets = rows.ctx.widgets();
  const theme::Palette& palette = rows.ctx.palette();
  const std::size_t depth = path.size() - 1;
  // A search shows its matches without touching the kept open state, so the tree returns to its
  // earlier shape once the search is cleared.
  const bool open = rows.filtering || rows.tree.open.open(path, item.open);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float indent = px(kIndent) * static_cast<float>(depth);
  float height = 0;
  if (rows.tree.rename && rows.tree.rename->path == path) {
    height = rename_field(rows, item, top, indent, width);
  } else {
    // A destination past the last page counts as none: the row then shows no label and a click on
    // it goes nowhere.
    const std::optional<std::size_t> page = item.destination && item.destination->page < rows.pages.size()
                                                ? std::optional(item.destination->page)
                                                : std::nullopt;
    const theme::Font label_font = theme::proportional(11);
    const std::string& label = page ? rows.pages[*page].label : std::string();
    const float label_width = label.empty() ? 0 : text_width(label_font, label);
    const theme::Font title_font = depth == 0 ? theme::medium(13) : theme::proportional(13);
    // The title gets what the indent, chevron and label leave. At scale 1, a width of 300 at depth
    // 1 with a label of 20 gives 300 - 16 - 20 - 20 - 12 = 232. The floor of 60 keeps deep rows
    // readable in a narrow panel.
    const float wrap = std::max(width - indent - px(kTitleLeft) - label_width - px(12), px(60));
    const std::string shown = title_lines(item.title, title_font, wrap);
    const ImVec2 title_size = title_font.face->CalcTextSizeA(title_font.size, FLT_MAX, 0, shown.c_str());
    // The 12 points are kPad above and below the title.
    height = std::max(title_size.y + px(12), px(kMinHeight));
    const std::array<float, 4> rect{top.x, top.y, top.x + width, top.y + height};
    // Rows scrolled out of sight only take their room.
    const float view_top = ImGui::GetWindowPos().y, view_bottom = view_top + ImGui::GetWindowHeight();
    // The height is measured before this test even for hidden rows, because the scroll range and
    // the place of later rows depend on it.
    if (rect[3] >= view_top && rect[1] <= view_bottom) {
      ImDrawList& list = *ImGui::GetWindowDrawList();
      const Widgets::Sense sense = widgets.sensing_area("##row", rect, true);
      const bool chosen = widgets.owned_item("row", "treeitem", item.title, rect);
      if (sense.hovered)
        list.AddRectFilled(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]), theme::packed(palette.hover_fill),
                           px(6));
      bool on_chevron = false;
      if (!item.children.empty()) {
        const std::array<float, 4> box{top.x + indent, top.y + px(kPad), top.x + indent + px(kChevron),
                                       top.y + px(kPad) + px(kChevron)};
        icons::paint(list, box, open ? "chevron-down" : "chevron-right", std::round(px(kChevronIcon)),
                     theme::packed(palette.text_secondary));
        // While searching every shown row is open.
        if (!rows.filtering) {
          // The chevron lies inside the row's own area, so on_chevron keeps the click that toggles
          // from also navigating. The toggle shows in the next frame, since open was read above.
          const Widgets::Sense chevron = widgets.sensing_area("##tri", box);
          on_chevron = chevron.hovered;
          if (chevron.released) rows.tree.open.toggle(path, item.open);
        }
      }
      {
        const theme::FontScope scope(title_font);
        widgets.wrapped_label(shown, {top.x + indent + px(kTitleLeft), top.y + px(kPad) + title_size.y / 2}, wrap,
                              palette.text);
      }
      if (!label.empty()) {
        const float label_height = label_font.face->CalcTextSizeA(label_font.size, FLT_MAX, 0, label.c_str()).y;
        list.AddText(label_font.face, label_font.size,
                     ImVec2(std::round(rect[2] - px(6) - label_width), std::round(top.y + px(14) - label_height / 2)),
                     theme::packed(palette.text_muted), label.c_str());
      }
      if (sense.released && !sense.moved && !on_chevron) {
        // A double click starts a rename only where the document may be edited; elsewhere it
        // navigates like a single one.
        if (sense.clicks >= 2 && rows.editable) {
          rows.action = BookmarkAction{BookmarkActionKind::StartRename, path, {}};
        } else if (item.destination && page) {
          rows.requests.navigation = *item.destination;
        }
      } else if (chosen && item.destination && page) {
        rows.requests.navigation = *item.destination;
      }
      if (rows.editable) {
        // One popup name serves the whole tree because the caller's PushID makes it distinct for
        // each row.
        if (sense.secondary_clicked) ImGui::OpenPopup("bookmark-menu");
        if (ImGui::BeginPopup("bookmark-menu")) {
          context_menu(rows, path, siblings);
          ImGui::EndPopup();
        }
      }
    }
  }
  // Drawing has moved the cursor, so it returns to the top and one Dummy claims the full row for
  // the layout. Setting the cursor again then leaves out the item spacing, and rows touch.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, height));
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + height));
  if (!open) return;
  // Adds a level whose index the loop overwrites: below {2} the children are {2, 0}, {2, 1} and so
  // on. The pop after the loop restores the caller's path.
  path.push_back(0);
  for (std::size_t i = 0; i < item.children.size(); ++i) {
    path.back() = i;
    ImGui::PushID(static_cast<int>(i));
    row(rows, item.children[i], path, item.children.size());
    ImGui::PopID();
  }
  path.pop_back();
}

}  // namespace

TextFieldKeys framed_field(Ctx& ctx, std::string_view label, std::string& text, TextFieldStyle style) {
  const theme::Palette& palette = ctx.palette();
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, px(1)));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.canvas_background));
  const TextFieldKeys keys = ctx.widgets().text_input(label, text, false, {}, style);
  // The counts must match the two colours and one style variable pushed above, or the style leaks
  // into later widgets.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
  return keys;
}

// Starts the path with one index to overwrite; row counts its depth as the path's length less one,
// so it must not be empty.
void bookmark_rows(BookmarkRows& rows, std::span<const inspect::OutlineItem> outline) {
  engine::BookmarkPath path{0};
  for (std::size_t i = 0; i < outline.size(); ++i) {
    path.back() = i;
    ImGui::PushID(static_cast<int>(i));
    row(rows, outline[i], path, outline.size());
    ImGui::PopID();
  }
}

}  // namespace vl::desktop
