// One frame of the combine grid: the cards in the scroll area
// "combine-grid", their thumbnails from the combine thumbnail service
// (uploaded within the frame's budget), each page at its own size, zoom
// (Ctrl + wheel, the toolbar, the keys) anchored at the pointer, card
// clicks, actions and drags, and the preview window.
#include "combine_grid_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/models/combine_card_content.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shell/context.hpp"

namespace vl::desktop {
namespace {

namespace grid = combine_grid;
using combine_ui::CombineItem;
using combine_ui::CombineMessage;
using combine_ui::CombineState;
using ui_scale::px;

// The longest thumbnail side a card asks for.
constexpr float kLongestThumb = 768;
// Sizes and gaps in points, drawn at the interface scale.
constexpr float kTextSize = 12.5f;
constexpr float kSmallTextSize = 11.5f;
constexpr float kDragLabelSize = 12;
constexpr float kActionSide = 26;
constexpr ImU32 kGrey = IM_COL32(94, 94, 102, 255);
constexpr ImU32 kOrange = IM_COL32(230, 134, 25, 255);

ImVec2 at(float x, float y) { return ImVec2(x, y); }
ImTextureID texture_id(std::uint64_t texture) {
  // ImTextureID is treated as pointer-sized here, so the 64-bit id goes through intptr_t first to
  // match that width.
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

// What a texture of the entry's page is made from: its file and the bytes
// read for it (a file read again is another version).
grid::ThumbnailVersion version_of(const CombineItem& item, std::uint64_t page, std::uint32_t width,
                                  std::uint32_t height) {
  // The address of the bytes stands for their version, and the pixel size is part of it too, so a
  // zoom change asks for a new texture. The first two fields must be built just as in the
  // SourceStamp of upkeep().
  return {item.file_id, reinterpret_cast<std::uintptr_t>(item.data.get()), page, width, height};
}

// Gives a pointer into list.items, null when the key is gone. It must not be kept past a change to
// the list.
const CombineItem* item_by_key(const CombineState& list, std::uint64_t key) {
  const auto found =
      std::find_if(list.items.begin(), list.items.end(), [&](const CombineItem& i) { return i.key == key; });
  return found == list.items.end() ? nullptr : &*found;
}

// The text at a size in points, centred on centre_x.
void text_centred(ImDrawList& draw, const std::string& text, float points, float centre_x, float top, ImU32 colour) {
  // A wrap width of 0 keeps the text on one line however long it is, so callers with a narrow
  // space set a clip rectangle around the call.
  ImFont* font = ImGui::GetFont();
  const float size = px(points);
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  draw.AddText(font, size, at(centre_x - extent.x / 2, top), colour, text.c_str());
}

// The page's texture, stretched over rect, or what stands in for it; a
// render is filed while none of the asked size is there. Whether the
// texture of that size was there.
bool paint_thumbnail(grid::CombineThumbnails& thumbnails, ImDrawList& draw, const grid::ThumbnailKey& key,
                     const CombineItem& item, std::uint64_t page, grid::Size page_size, const canvas::Rect& rect,
                     float scale, bool on_screen) {
  // The texture's size in pixels: a page of 612 by 792 at scale 0.5 asks for 306 by 396. Rounding
  // happens before the lookup, so tiny changes of scale that round alike find the same texture.
  const auto width = static_cast<std::uint32_t>(std::lround(page_size.width * scale));
  const auto height = static_cast<std::uint32_t>(std::lround(page_size.height * scale));
  const grid::ThumbnailVersion version = version_of(item, page, width, height);
  const grid::Lookup found = thumbnails.lookup_thumbnail(key, version);
  std::optional<canvas::Texture> shown;
  if (const auto* ready = std::get_if<grid::LookupReady>(&found)) shown = ready->texture;
  if (const auto* pending = std::get_if<grid::LookupPending>(&found)) {
    // The texture of an earlier size or version, when there is one, is stretched over the page
    // meanwhile, so zooming doesn't flash white cards.
    shown = pending->older;
    // A scale that is zero or not finite can't be rendered, so no request is filed for it and the
    // page stays as it is.
    if (std::isfinite(scale) && scale > 0) {
      thumbnails.request({key, version, item.data,
                          item.password ? std::make_shared<const std::string>(*item.password) : nullptr, scale,
                          on_screen});
    }
  }
  // The failure text is drawn only when there is no texture. A pending page without an older one
  // draws nothing, leaving the white sheet the caller has painted.
  if (shown) {
    draw.AddImage(texture_id(shown->id), at(rect[0], rect[1]), at(rect[2], rect[3]));
  } else if (const auto* failed = std::get_if<grid::LookupFailed>(&found)) {
    const std::string text = i18n::fill(i18n::tr("Preview unavailable: {e}"), {{"e", failed->text}});
    draw.PushClipRect(at(rect[0], rect[1]), at(rect[2], rect[3]), true);
    text_centred(draw, text, kSmallTextSize, (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2 - px(6), kGrey);
    draw.PopClipRect();
  }
  // An older texture standing in doesn't count, so the result turns true only when the page is
  // there at exactly the asked size.
  return std::holds_alternative<grid::LookupReady>(found);
}

// Shared by all the cards of one frame. Cards only record what was asked of them, and
// CombineGridView::draw applies it after the loop, so the list stays unchanged while cards still
// refer to its items.
struct CardFrame {
  std::optional<CombineMessage> message;
  std::optional<grid::GridDrag> drag;
  // Cards drawn with their page, with what stands in for it (an overlay).
  std::size_t shown = 0;
};

// One card in its cell: background, page with its thumbnail or overlay,
// texts and, while hovered, its action strip and tooltip.
void draw_card(Ctx& ctx, grid::CombineThumbnails& thumbnails, const CombineState& list, const grid::GridCard& card,
               std::size_t index, const canvas::Rect& cell, float scale, bool dragging, bool duplicate,
               CardFrame& out) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const CombineItem& item = list.items[grid::card_file(card)];
  const auto* page_card = std::get_if<grid::PageCard>(&card);
  const std::string title = grid::card_title(item, card);
  // Two cards can have the same title, so the card's index keeps their widget ids and their
  // context menus apart.
  ImGui::PushID(static_cast<int>(index));
  // Page cards and file cards have separate selections: a page is found by its file's key and page
  // number, a file by its key alone.
  const bool selected =
      page_card ? list.selected_pages.contains({item.key, page_card->page}) : list.selected.contains(item.key);
  const Widgets::Sense sense = widgets.check_area(title, cell, selected);
  if (selected || sense.hovered) {
    draw.AddRectFilled(at(cell[0], cell[1]), at(cell[2], cell[3]),
                       theme::packed(selected ? palette.accent_soft : palette.hover_fill), px(8));
    if (selected)
      draw.AddRect(at(cell[0], cell[1]), at(cell[2], cell[3]), theme::packed(palette.accent), px(8), 0, px(1.5f));
  }
  const grid::Size box = grid::thumb_size(scale);
  const std::optional<std::uint64_t> shown = grid::shown_page(item, card);
  const std::optional<grid::Size> own_size = shown ? grid::page_size(item, *shown) : std::nullopt;
  // When the card shows no page or the page's size isn't known, a default size keeps the division
  // for the fit below valid and gives the overlay a sheet to stand on.
  const grid::Size page_size = own_size.value_or(grid::card_page_size(0, 0));
  const grid::Size fitted = grid::fit_into(page_size, box);
  // The 32 points above the box hold the hover strip. It starts 25.5 points above the page, so
  // over a page as tall as the box it begins 6.5 points below the cell's top.
  const float box_left = (cell[0] + cell[2] - box.width) / 2, box_top = cell[1] + px(32);
  // The sheet is centred and then moved 3 points left, half of the 6 points by which a stack of
  // pages sticks out on the right. Pages stand on the box's bottom edge, so short ones line up
  // with tall ones.
  const float page_left = box_left + (box.width - fitted.width) / 2 - px(3);
  const canvas::Rect page{page_left, box_top + box.height - fitted.height, page_left + fitted.width,
                          box_top + box.height};
  // A file card for more than one page gets two sheets behind it. The farther one is drawn first
  // so the nearer covers it. An unreadable page text gives no stack.
  if (!page_card && item.page_list().ok() && item.selected_page_count().value_or(0) > 1) {
    for (const float shift : {px(6), px(3)}) {
      draw.AddRectFilled(at(page[0] + shift, page[1] - shift), at(page[2] + shift, page[3] - shift), IM_COL32_WHITE);
      draw.AddRect(at(page[0] + shift, page[1] - shift), at(page[2] + shift, page[3] - shift),
                   theme::packed(palette.border));
    }
  }
  draw.AddRectFilled(at(page[0], page[1] + px(1.5f)), at(page[2], page[3] + px(1.5f)), theme::packed(palette.shadow),
                     px(1));
  draw.AddRectFilled(at(page[0], page[1]), at(page[2], page[3]), IM_COL32_WHITE);
  const std::optional<grid::Overlay> overlay = grid::card_overlay(item, card);
  if (overlay) {
    // An overlay is the card's final picture, with no render to wait for, so it counts as shown at
    // once.
    ++out.shown;
    const ImU32 tint = overlay->red ? theme::packed(theme::kErrorRed) : kGrey;
    const float middle = (page[1] + page[3]) / 2;
    icons::paint(draw, {page[0], middle - px(28), page[2], middle}, overlay->icon, px(28), tint);
    draw.PushClipRect(at(page[0], page[1]), at(page[2], page[3]), true);
    text_centred(draw, overlay->message, kSmallTextSize, (page[0] + page[2]) / 2, middle + px(6), tint);
    draw.PopClipRect();
  } else if (shown) {
    const float pixels = ctx.window()->pixels_per_point();
    const float fit = fitted.width / page_size.width;
    // Texture pixels per unit of page size, capped so that the longer side stays within 768. A 612
    // by 792 page fitted at 0.2 on a display with 2 pixels per point gets 0.4, a texture of 245 by
    // 317; the cap would set in only near 0.97.
    const float render_scale = std::min(fit * pixels, kLongestThumb / std::max(page_size.width, page_size.height));
    // Keyed by file and page, not by entry, so the same file listed twice shares its textures.
    // Only cards within the viewport are drawn, hence on_screen is true.
    if (paint_thumbnail(thumbnails, draw, {item.file_id, *shown}, item, *shown, page_size, page, render_scale, true))
      ++out.shown;
  }
  draw.AddRect(at(page[0] - 0.5f, page[1] - 0.5f), at(page[2] + 0.5f, page[3] + 0.5f), theme::packed(palette.border));
  // A file with warnings, or in the list more than once, says so at its corner.
  if (!page_card && !overlay && (!item.notes.empty() || duplicate)) {
    // The badge sits on the page's top right corner and is drawn after the border, so the line
    // doesn't cross it.
    const ImVec2 corner = at(page[2] - px(2), page[1] + px(2));
    const float radius = px(10);
    draw.AddCircleFilled(corner, radius, theme::packed(palette.raised_fill));
    icons::paint(draw, {corner.x - radius, corner.y - radius, corner.x + radius, corner.y + radius}, "triangle-alert",
                 px(15), kOrange);
  }

  const float text_top = box_top + box.height + px(16), second_line = text_top + px(17);
  const float centre = (cell[0] + cell[2]) / 2;
  const auto measure = [](std::string_view text) {
    // A string_view need not end in a null character, so the end pointer is passed along.
    // elide_name can then measure pieces of the name without copying them.
    return ImGui::GetFont()->CalcTextSizeA(px(kTextSize), 1e9f, 0, text.data(), text.data() + text.size()).x;
  };
  const std::string name = grid::elide_name(item.name, cell[2] - cell[0] - px(20), measure);
  // A page card leads with its place in the file and gives the file's name below; a file card
  // leads with the name and has its pages below.
  if (page_card) {
    text_centred(draw, grid::page_caption(page_card->position), kTextSize, centre, text_top,
                 theme::packed(palette.text));
    text_centred(draw, name, kSmallTextSize, centre, second_line, theme::packed(palette.text_muted));
  } else {
    text_centred(draw, name, kTextSize, centre, text_top, theme::packed(palette.text));
    if (const std::optional<std::string> line = grid::pages_line(item)) {
      // The line is red while the entry's page text can't be read as a list of pages, which also
      // keeps the stack from being drawn.
      const bool usable = item.page_list().ok();
      text_centred(draw, *line, kSmallTextSize, centre, second_line,
                   usable ? theme::packed(palette.text_muted) : theme::packed(theme::kErrorRed));
    }
  }

  // The hover strip of the card's actions, centred on the page's top edge.
  bool over_strip = false;
  // The plain rectangle test is needed beside sense.hovered: a button of the strip takes the hover
  // from the card under it, and the strip would vanish as the pointer reached it. It is also
  // hidden during a drag and while any popup is open.
  if ((sense.hovered || ImGui::IsMouseHoveringRect(at(cell[0], cell[1]), at(cell[2], cell[3]), false)) && !dragging &&
      !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId)) {
    const std::vector<grid::CardAction> actions = grid::card_actions(item, card);
    const auto count = static_cast<float>(actions.size());
    const float side = px(kActionSide), gap = px(2), inset = px(4), height = px(34);
    // Three actions give 3 * 26 + 2 * 2 + 2 * 4 = 90 points. The height of 34 is one button of 26
    // with the same inset of 4 above and below.
    const float width = side * count + gap * (count - 1) + 2 * inset;
    const float left = (page[0] + page[2] - width) / 2, top = page[1] - px(25.5f);
    draw.AddRectFilled(at(left, top), at(left + width, top + height), theme::packed(palette.raised_fill), px(8));
    draw.AddRect(at(left, top), at(left + width, top + height), theme::packed(palette.border), px(8));
    // Remembered so that a press on the strip, even between its buttons, neither selects the card
    // nor starts dragging it.
    over_strip = ImGui::IsMouseHoveringRect(at(left, top), at(left + width, top + height), false);
    for (std::size_t a = 0; a < actions.size(); ++a) {
      ImGui::SetCursorScreenPos(at(left + inset + static_cast<float>(a) * (side + gap), top + inset));
      ImGui::PushID(static_cast<int>(a));
      // Only noted here; several cards may be drawn after this one before the message is applied.
      if (widgets.icon_button(actions[a].icon, actions[a].label, true, side)) out.message = actions[a].message;
      ImGui::PopID();
    }
  }
  if (sense.hovered && !over_strip && !dragging) {
    ImGui::SetTooltip("%s", grid::card_tooltip(item, card, duplicate).c_str());
  }
  // The same actions in the card's context menu, and Unlock… for a locked
  // file, whose prompt opens where the menu did.
  if (sense.secondary_clicked) ImGui::OpenPopup("card-menu");
  // The popup's id lies within the card's PushID, so each card has a menu of its own. EndPopup may
  // be called only when BeginPopup returned true.
  if (ImGui::BeginPopup("card-menu")) {
    const ImVec2 menu = ImGui::GetWindowPos();
    for (const grid::CardAction& action : grid::card_menu(item, card, {menu.x, menu.y})) {
      if (!widgets.menu_item(action.label, {}, true, false, action.icon)) continue;
      out.message = action.message;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  // Moving with the button held makes it a drag, and a release without movement makes it a click,
  // so one press never does both. A click also gives way to a message already set by an action.
  if (!over_strip && sense.moved && sense.held && !dragging) {
    out.drag = grid::start_drag(list, card);
  } else if (!over_strip && sense.released && !sense.moved && !out.message) {
    const combine_ui::Modifiers modifiers{sense.shift, ImGui::GetIO().KeyCtrl};
    if (page_card) {
      // Pages are named by the item's key and page number, but a file click carries its position
      // in the list, so that message must be applied before the list changes.
      out.message = combine_ui::msg::ClickPage{item.key, page_card->page, modifiers};
    } else {
      out.message = combine_ui::msg::Click{grid::card_file(card), modifiers};
    }
  }
  ImGui::PopID();
}

}  // namespace

// Called every frame, also when the grid isn't drawn. It tells the thumbnail service which sources
// still exist, uploads finished renders and passes on textures that are no longer used.
void CombineGridView::upkeep(Ctx& ctx, const CombineState& list) {
  // Textures can be created only with a window, so without one nothing is taken in.
  if (!ctx.window()) return;
  shell::Context& window = *ctx.window();
  const grid::SourceLookup lookup = [&](const grid::ThumbnailKey& key) -> std::optional<grid::SourceStamp> {
    const CombineItem* item = nullptr;
    // The preview has a single fixed key, so its source is whichever entry is previewed at the
    // moment. Every other key names a file, and the first entry with that file id answers for all
    // entries sharing it.
    if (key == grid::kPreviewKey) {
      item = list.preview ? item_by_key(list, *list.preview) : nullptr;
    } else {
      const auto found = std::find_if(list.items.begin(), list.items.end(),
                                      [&](const CombineItem& i) { return i.file_id == key.file; });
      if (found != list.items.end()) item = &*found;
    }
    // No source means the entry has left the list or the preview has closed, so what was made for
    // that key has nothing left to stand for.
    if (!item) return std::nullopt;
    return grid::SourceStamp{item->file_id, reinterpret_cast<std::uintptr_t>(item->data.get())};
  };
  const grid::Upload upload = [&](std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels) {
    return window.create_texture(width, height, pixels);
  };
  const grid::ThumbnailFrame frame =
      thumbnails_.update(window.now(), lookup, upload, grid::kCardTextureLimit, ctx.waker());
  live_services_ = thumbnails_.live_services();
  // A frame is drawn only when asked for, so the service's wish for a later look has to be passed
  // on to the window.
  if (frame.repaint_after) window.request_repaint_after(*frame.repaint_after);
  // ImGui reads textures only when the frame's draw lists are rendered, so a dropped texture is
  // handed to ctx.retired() and not destroyed on the spot.
  for (const std::uint64_t texture : thumbnails_.take_retired()) ctx.retired().push_back(texture);
}

// Works in one fixed order: layout, cards, drag, zoom, then the message the cards left, then the
// preview window. Everything up to the message relies on card and item positions that the message
// may change.
void CombineGridView::draw(Ctx& ctx, CombineState& list, canvas::Rect area, const combine_ui::MessageHooks& hooks) {
  Settings& settings = ctx.settings();
  // Clamped again here, so a stored zoom outside the grid's own range can't upset the layout.
  const float scale = std::clamp(settings.combine_zoom, grid::kMinThumbScale, grid::kMaxThumbScale);
  const grid::Size cell = grid::cell_size(scale);
  const grid::CardList cards = grid::build_cards(list);
  const std::vector<bool> duplicates = combine_ui::duplicate_flags(list.items);
  const ImGuiIO& io = ImGui::GetIO();
  // A wheel turn with Ctrl held must only zoom, so the child window is told to leave the wheel
  // alone for this frame.
  const bool zooming = io.KeyCtrl && io.MouseWheel != 0;
  ImGui::SetCursorScreenPos(at(area[0], area[1]));
  // Sizes are kept at 1 or more because ImGui takes 0 as "use the space left" and a negative size
  // as a distance from the far edge.
  ImGui::BeginChild("combine-grid", ImVec2(std::max(area[2] - area[0], 1.0f), std::max(area[3] - area[1], 1.0f)), false,
                    zooming ? ImGuiWindowFlags_NoScrollWithMouse : 0);
  if (scroll_) {
    // The position was worked out when the zoom changed in an earlier frame. exchange empties
    // scroll_ so it is applied once and the user can scroll freely afterwards.
    ImGui::SetScrollY(*std::exchange(scroll_, std::nullopt));
    // The scroll shows in the frame after.
    ctx.window()->request_repaint();
  }
  // This position already includes the scroll, so card rectangles built from it can be compared
  // directly with the viewport and the pointer.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const std::size_t columns = grid::columns_for_width(width, cell.width);
  // Rounded up so a part-filled last row counts: 10 cards in 4 columns give (10 + 3) / 4 = 3 rows.
  const std::size_t rows = (cards.cards.size() + columns - 1) / columns;
  // Stored on the list so that code holding only the list knows the layout last drawn. grid_cells
  // has one element per card, the position of its file, so an expanded file's position repeats.
  list.columns_count = columns;
  list.grid_cells.clear();
  for (const grid::GridCard& card : cards.cards) list.grid_cells.push_back(grid::card_file(card));
  // Leftover width is split between the two sides. In a window narrower than one column the margin
  // is 0 rather than negative.
  const float margin = std::max((width - static_cast<float>(columns) * cell.width) / 2, 0.0f);
  const float top = origin.y + px(grid::kGridTop);
  // Takes up the height of the whole grid, since cards outside the viewport aren't drawn and the
  // scrollbar would otherwise be too short.
  ImGui::Dummy(ImVec2(width, px(grid::kGridTop) + static_cast<float>(rows) * cell.height));
  const canvas::Rect viewport{area[0], area[1], area[2], area[3]};
  const std::array<float, 2> pointer{io.MousePos.x, io.MousePos.y};

  // Edge scrolling while a drag rests near the top or bottom.
  if (drag_ && pointer[0] >= viewport[0] && pointer[0] <= viewport[2] && pointer[1] >= viewport[1] &&
      pointer[1] <= viewport[3]) {
    // Within 40 points of an edge the grid moves 12 points a frame, held to the scroll range at
    // both ends.
    const float edge = px(40), step = px(12);
    if (pointer[1] < viewport[1] + edge) ImGui::SetScrollY(std::max(ImGui::GetScrollY() - step, 0.0f));
    if (pointer[1] > viewport[3] - edge)
      ImGui::SetScrollY(std::min(ImGui::GetScrollY() + step, ImGui::GetScrollMaxY()));
    // A pointer at rest causes no new frames, so without this the scrolling would stop until the
    // mouse moved.
    if (pointer[1] < viewport[1] + edge || pointer[1] > viewport[3] - edge) ctx.window()->request_repaint();
  }

  std::vector<std::pair<std::size_t, canvas::Rect>> drawn;
  CardFrame frame;
  // The mask keeps the colour and thins the alpha held in the top byte: 255 & 0x73 gives 115, a
  // little under half.
  const ImU32 band = theme::packed(ctx.palette().accent_soft) & 0x73ffffffu;
  for (std::size_t index = 0; index < cards.cards.size(); ++index) {
    const canvas::Rect rect = grid::card_rect(origin.x + margin, top, index, columns, cell);
    // Only cards touching the viewport are drawn, so only these file thumbnail requests. Cards of
    // one row share their top and bottom, so a row is skipped or drawn as a whole and the start of
    // its band is never missed.
    if (rect[3] < viewport[1] || rect[1] > viewport[3]) continue;
    const grid::GridCard& card = cards.cards[index];
    // An expanded file's page cards share one band per row.
    if (std::holds_alternative<grid::PageCard>(card) &&
        (index % columns == 0 || !std::holds_alternative<grid::PageCard>(cards.cards[index - 1]) ||
         grid::card_file(cards.cards[index - 1]) != grid::card_file(card))) {
      // Runs on to the file's last page card in this row. With 4 columns and one file's pages at
      // cards 5 to 9, the first band covers 5 to 7 and card 8 starts the next, because 8 % 4 is 0.
      std::size_t last = index;
      while (last + 1 < cards.cards.size() && (last + 1) % columns != 0 &&
             std::holds_alternative<grid::PageCard>(cards.cards[last + 1]) &&
             grid::card_file(cards.cards[last + 1]) == grid::card_file(card)) {
        ++last;
      }
      const canvas::Rect end = grid::card_rect(origin.x + margin, top, last, columns, cell);
      ImGui::GetWindowDrawList()->AddRectFilled(at(rect[0] + px(2), rect[1] + px(4)),
                                                at(end[2] - px(2), end[3] - px(4)), band, px(10));
    }
    // Keeps the card's index with its rectangle: the drop position and the zoom anchor below are
    // both found among the cards that are on screen.
    drawn.emplace_back(index, rect);
    draw_card(ctx, thumbnails_, list, card, index, rect, scale, drag_.has_value(), duplicates[grid::card_file(card)],
              frame);
  }
  // drawn_ counts the cards on screen and shown_ those that have their picture, so the two are
  // equal once nothing on screen is left to render.
  drawn_ = drawn.size();
  shown_ = frame.shown;

  // The dragged cards' place and count beside the pointer.
  if (drag_) {
    // The insertion place is worked out anew each frame from where the cards are now, so it stays
    // right while the edge scrolling moves them.
    const std::optional<std::size_t> insertion = grid::insertion_index(drawn, pointer[0], pointer[1]);
    if (insertion && !drawn.empty()) {
      const auto nearest = std::min_element(drawn.begin(), drawn.end(), [&](const auto& a, const auto& b) {
        const auto distance = [&](const canvas::Rect& r) {
          // The gap to the card along each axis is 0 while the pointer lies within its span. A
          // pointer 30 to the left of a card and 40 above it gives 900 + 1600 = 2500; squares
          // order the cards just as well as roots.
          const float dx = std::max({r[0] - pointer[0], 0.0f, pointer[0] - r[2]});
          const float dy = std::max({r[1] - pointer[1], 0.0f, pointer[1] - r[3]});
          return dx * dx + dy * dy;
        };
        return distance(a.second) < distance(b.second);
      });
      const canvas::Rect& r = nearest->second;
      // Inserting at the nearest card's own index puts the line at its left edge; otherwise the
      // place is after it, at its right edge.
      const float x = *insertion == nearest->first ? r[0] + px(2) : r[2] - px(2);
      // Drawn on the foreground list so that neither the cards nor the child window's clipping
      // hide the line and the label.
      ImGui::GetForegroundDrawList()->AddLine(at(x, r[1] + px(10)), at(x, r[3] - px(30)),
                                              theme::packed(ctx.palette().accent), px(3));
    }
    const std::string label = grid::drag_label(list, *drag_);
    ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), px(kDragLabelSize),
                                            at(pointer[0] + px(14), pointer[1] + px(14)),
                                            theme::packed(ctx.palette().accent_strong), label.c_str());
    // The second test ends the drag when the button is already up and its release wasn't seen in
    // this frame.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      std::vector<std::optional<std::uint64_t>> file_pages;
      for (const CombineItem& item : list.items) {
        const auto count = item.selected_page_count();
        // One element per item in list order. Entries whose pages can't be read keep their place
        // as an empty value, so positions still match list.items.
        file_pages.push_back(count.ok() ? std::optional<std::uint64_t>(count.value()) : std::nullopt);
      }
      const std::vector<std::uint64_t> slots = grid::slot_table(cards.cards, file_pages);
      // A drop outside the grid is still handed to drop_message, with inside false, so that
      // function decides what comes of it.
      const bool inside = pointer[0] >= viewport[0] && pointer[0] <= viewport[2] && pointer[1] >= viewport[1] &&
                          pointer[1] <= viewport[3];
      frame.message = grid::drop_message(*drag_, {cards.cards, insertion, slots, list.items.size(), inside});
      // The drag ends whether or not the drop was taken.
      drag_.reset();
    }
  } else if (frame.drag) {
    // Taken up after the loop, so the line and label of a new drag first appear in the next frame.
    drag_ = frame.drag;
  }

  // Ctrl + wheel steps the zoom, as the toolbar and the keys ask for a
  // size; either keeps the card under the pointer put. None while a drag
  // goes on.
  std::optional<float> target = std::exchange(list.pending_zoom, std::nullopt);
  // Put after the pending zoom is taken, so the wheel wins when both come in one frame. The
  // pending value is used up either way and can't take effect later, after a drag.
  if (zooming && ImGui::IsWindowHovered()) target = grid::step_thumb_scale(scale, io.MouseWheel > 0);
  if (target && std::isfinite(*target) && !drag_) {
    const float stepped = std::clamp(*target, grid::kMinThumbScale, grid::kMaxThumbScale);
    // At either end of the range the clamped target equals the present scale, and nothing is
    // scrolled or repainted.
    if (stepped != scale) {
      std::vector<std::uint64_t> keys;
      for (const CombineItem& item : list.items) keys.push_back(item.key);
      const bool over = ImGui::IsWindowHovered();
      // The anchor is picked from the rectangles of the old scale, which are those the user still
      // sees. Without the pointer over the grid no position is given.
      const std::optional<grid::AnchorChoice> anchor =
          grid::pick_anchor({drawn, cards.cards, keys, cards.first_cards, viewport,
                             over ? std::optional<std::array<float, 2>>(pointer) : std::nullopt, ctx.window()->now()},
                            anchor_);
      settings.combine_zoom = stepped;
      // Only stored here: the grid is laid out at the new scale in the next frame, and its height
      // must fit before the scroll can be set.
      if (anchor) scroll_ = grid::anchor_scroll(*anchor, cards.cards.size(), stepped, width, area[3] - area[1]);
      ctx.window()->request_repaint();
    }
  }
  ImGui::EndChild();

  // Applied after the last use of cards, drawn and duplicates, since a message may remove or
  // reorder the items they point to by position.
  if (frame.message) combine_ui::apply_message(list, *frame.message, hooks);
  // Comes after the message, so a preview opened by this frame's click shows at once, and after
  // EndChild, so the window doesn't belong to the scroll area.
  preview_window(ctx, list);
}

// The window follows list.preview: the entry is looked up by key each frame, so removing it, or
// leaving it without readable pages, ends the preview too.
void CombineGridView::preview_window(Ctx& ctx, CombineState& list) {
  const CombineItem* item = list.preview ? item_by_key(list, *list.preview) : nullptr;
  if (!item) {
    list.preview.reset();
    return;
  }
  const auto pages = item->page_list();
  if (!pages.ok() || pages.value().empty()) {
    list.preview.reset();
    return;
  }
  const std::vector<std::uint64_t>& order = pages.value();
  const auto found = list.preview_page ? std::find(order.begin(), order.end(), *list.preview_page) : order.end();
  // The previewed page is found by its number in the entry's present page order. If none was
  // chosen, or an edit took it out, the first page is shown.
  const std::size_t position = found == order.end() ? 0 : static_cast<std::size_t>(found - order.begin());
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // At interface scale 1 a screen of 1600 by 1000 gives 1376 by 750. The floors of 320 and 200
  // points keep the buttons usable on a small one.
  ImGui::SetNextWindowSize(ImVec2(std::max(0.86f * screen.x, px(320)), std::max(0.86f * screen.y - px(110), px(200))));
  ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // ImGui needs OpenPopup once before the modal can begin; the check avoids opening it again on
  // every frame.
  if (!ImGui::IsPopupOpen("combine-preview")) ImGui::OpenPopup("combine-preview");
  // EndPopup must be called only after a begin that returned true, hence the plain return.
  if (!ImGui::BeginPopupModal("combine-preview", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize)) {
    return;
  }
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float content = ImGui::GetContentRegionAvail().x;
  const float button = px(30), gap = px(8);
  bool close = false;
  int direction = 0;
  widgets.label(item->name);
  const std::string where = i18n::fill(i18n::tr("Page {p} of {n}"),
                                       {{"p", std::to_string(position + 1)}, {"n", std::to_string(order.size())}});
  const float where_width = ImGui::CalcTextSize(where.c_str()).x;
  // Placed from the right: the close button takes the last stretch and the page text ends one gap
  // before it. The floor of 0 holds when the window is narrower than both.
  ImGui::SameLine(std::max(content - button - gap - where_width, 0.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
  widgets.label(where);
  ImGui::PopStyleColor();
  ImGui::SameLine(std::max(content - button, 0.0f));
  if (widgets.icon_button("x", i18n::tr("Close"), true, button)) close = true;
  ImGui::Dummy(ImVec2(0, gap));
  // Leaves room below the image for the row of buttons and a gap on either side of it, but never
  // gives a height under 1.
  const float image_height = std::max(ImGui::GetContentRegionAvail().y - button - 2 * gap, 1.0f);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const canvas::Rect frame{corner.x, corner.y, corner.x + content, corner.y + image_height};
  ImGui::Dummy(ImVec2(content, image_height));
  // The same default page size as on the cards is used when the page's own isn't known.
  const grid::Size page_size = grid::page_size(*item, order[position]).value_or(grid::card_page_size(0, 0));
  const canvas::Rect image = grid::preview_image_rect(frame, page_size);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.PushClipRect(at(frame[0], frame[1]), at(frame[2], frame[3]), true);
  draw.AddRectFilled(at(image[0], image[1] + px(2)), at(image[2], image[3] + px(2)), theme::packed(palette.shadow),
                     px(1));
  draw.AddRectFilled(at(image[0], image[1]), at(image[2], image[3]), IM_COL32_WHITE);
  const std::optional<float> scale =
      grid::preview_scale(image, page_size, ctx.window()->pixels_per_point(), grid::kPreviewTextureLimit);
  // Without a usable scale only the white sheet is drawn. The fixed key gives the preview a single
  // place, and the page number in its version tells one page from the next.
  if (scale)
    paint_thumbnail(thumbnails_, draw, grid::kPreviewKey, *item, order[position], page_size, image, *scale, true);
  draw.AddRect(at(image[0] - 0.5f, image[1] - 0.5f), at(image[2] + 0.5f, image[3] + 0.5f),
               theme::packed(palette.border));
  draw.PopClipRect();
  ImGui::Dummy(ImVec2(0, gap));
  // The same two flags enable the buttons and gate the keys below, so neither can step past the
  // first or last page.
  const grid::PreviewNav nav = grid::preview_nav(position, order.size());
  const float between = px(6);
  // An empty item as wide as the space on the left centres the pair of buttons, since SameLine
  // goes on from its right end.
  ImGui::Dummy(ImVec2(std::max((content - 2 * button - between) / 2, 0.0f), 0));
  ImGui::SameLine();
  if (widgets.icon_button("chevron-left", i18n::tr("Previous page"), nav.previous, button)) direction = -1;
  ImGui::SameLine(0, between);
  if (widgets.icon_button("chevron-right", i18n::tr("Next page"), nav.next, button)) direction = 1;
  // While a text field has the keyboard, the arrows belong to its cursor and must not turn pages.
  if (!ImGui::GetIO().WantTextInput) {
    if (nav.previous && (ImGui::IsKeyPressed(ImGuiKey_LeftArrow) || ImGui::IsKeyPressed(ImGuiKey_PageUp)))
      direction = -1;
    if (nav.next && (ImGui::IsKeyPressed(ImGuiKey_RightArrow) || ImGui::IsKeyPressed(ImGuiKey_PageDown))) direction = 1;
  }
  if (ImGui::IsKeyPressed(ImGuiKey_Escape)) close = true;
  if (close) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  // The state changes only after the window has been ended, as item and the page order were in use
  // until then. Closing wins over a step, and clearing list.preview keeps the popup from being
  // opened again in the next frame.
  if (close) {
    list.preview.reset();
    list.preview_page.reset();
  } else if (direction != 0) {
    // Stores the page's number, not its position. With order 3, 7, 9, a step forward from 7 stores
    // 9.
    list.preview_page = order[grid::preview_step(position, order.size(), direction)];
  }
}

// The drawn and shown counts are those of the last drawn frame, and the service count that of the
// last upkeep. preview_page is null when none was chosen.
nlohmann::json CombineGridView::counts(const CombineState& list) const {
  return nlohmann::json{{"preview_page", list.preview_page ? nlohmann::json(*list.preview_page) : nullptr},
                        {"cached", thumbnails_.cached()},
                        {"bytes", thumbnails_.cache_bytes()},
                        {"drawn", drawn_},
                        {"shown", shown_},
                        {"services", live_services_},
                        {"dragging", drag_.has_value()}};
}

void CombineGridView::reset(Ctx& ctx) {
  // Must come before take_retired(), which then also hands over the textures this reset drops. The
  // drag and the anchor refer to cards of the old list, so they go as well.
  thumbnails_.reset();
  for (const std::uint64_t texture : thumbnails_.take_retired()) ctx.retired().push_back(texture);
  drag_.reset();
  anchor_.reset();
}

}  // namespace vl::desktop
