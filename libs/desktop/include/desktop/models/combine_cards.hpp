// The combine grid's cards as numbers: their size at a zoom scale, the
// columns a width holds, where a card sits, which file slot a drop on a
// card means, the zoom steps and how the view scrolls so that the card
// under the pointer stays where it was while the cards grow or shrink.
// Nothing here draws; the grid view paints from these answers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "desktop/core/view_types.hpp"

namespace vl::desktop::combine_grid {

inline constexpr float kMinThumbScale = 0.6f;
inline constexpr float kMaxThumbScale = 2.0f;
// Sizes are in points at 100 % interface scale; the functions below give
// them in window points at the scale applied, as the rest of the window
// grows with its text.
// Room around the thumbnail in a cell: the name, the page counts and the
// gap to the next card.
inline constexpr float kCellExtraWidth = 52;
inline constexpr float kCellExtraHeight = 90;
// Space above the first row.
inline constexpr float kGridTop = 12;
// A zoom step within this long of the last keeps the same card in place.
inline constexpr double kAnchorLifetime = 0.5;

struct Size {
  float width = 0;
  float height = 0;
  bool operator==(const Size&) const = default;
};

// 132 × 172 at scale 1, the scale clamped to the zoom range first; a scale
// that is not a number gives the size at 1.
Size thumb_size(float scale);
Size cell_size(float scale);
// max(floor((width − 16 at the interface scale) / cell width), 1).
std::size_t columns_for_width(float width, float cell_width);
// Card `index`'s cell in a grid of `columns` whose block starts at
// (left, top).
canvas::Rect card_rect(float left, float top, std::size_t index, std::size_t columns, Size cell);
// A thumbnail edge raised to a whole pixel, then to the next multiple of
// 16, so small zoom changes reuse the same render.
std::uint32_t texture_side(float pixels);
// The zoom buttons' steps 0.6 … 2.0; a scale within 0.001 of a step counts
// as that step.
float step_thumb_scale(float scale, bool larger);
// The thumbnail-size keys of one frame: Ctrl (Cmd on a Mac) with "+" or
// "=" (larger), "-" (smaller) or "0" (reset), and whether a text field has
// the keyboard or a menu or popup is open.
struct ZoomKeys {
  bool command = false;
  bool larger = false;
  bool smaller = false;
  bool reset = false;
  bool typing = false;
  bool popup = false;
};
// The size the keys ask for: 1.0 for Ctrl+0, which wins; a step larger or
// smaller; none without Ctrl, while typing or in a popup, or with both
// larger and smaller pressed.
std::optional<float> zoom_shortcut(const ZoomKeys& keys, float current);

// "Page {label}", the page 0-based.
std::string page_caption(std::uint64_t page);

// A file name shortened to fit `max_width` as `measure` lays it out: the
// longest start of its stem, "…", and its extension when that is the last
// dot (not the first byte) and at most 6 bytes with the dot.
std::string elide_name(std::string_view name, float max_width, const std::function<float(std::string_view)>& measure);

// A card's page in points: its own size when both sides are finite and
// above 0, else a letter page (612 × 792); and the size it is drawn at
// fitted into the thumbnail box.
Size card_page_size(float width, float height);
Size fit_into(Size page, Size box);

// The preview's page inside its frame: fitted into the frame less 8 px a
// side and centred (the frame itself when the page size is unusable), and
// the render scale in pixels per point for it, the longer side kept
// within the texture limit; none when the page size is unusable.
canvas::Rect preview_image_rect(const canvas::Rect& frame, Size page);
std::optional<float> preview_scale(const canvas::Rect& image, Size page, float pixels_per_point,
                                   std::uint32_t max_texture_side);

// One card of the grid: a file that is not expanded, or one page of an
// expanded file (position among its file's cards, page in the document,
// the file's card count).
struct FileCard {
  std::size_t file = 0;
  bool operator==(const FileCard&) const = default;
};
struct PageCard {
  std::size_t position = 0;
  std::uint64_t page = 0;
  std::size_t count = 0;
  std::size_t file = 0;
  bool operator==(const PageCard&) const = default;
};
using GridCard = std::variant<FileCard, PageCard>;

std::size_t card_file(const GridCard& card);
// A page card's position, 0 for a file card.
std::size_t card_position(const GridCard& card);

// The file slot a dragged file lands in when dropped at insertion index
// `index`: the end past the last card; before the card's file for a file
// card or a page card in the first half of its file; after it otherwise.
std::size_t drop_slot(std::span<const GridCard> cards, std::size_t index, std::size_t file_count);

// For each card the pages of the combined result the cards before it
// give (a file card its file's pages, 1 when unknown), then the total.
std::vector<std::uint64_t> slot_table(std::span<const GridCard> cards,
                                      std::span<const std::optional<std::uint64_t>> file_pages);

// The insertion index for a pointer at x over the nearest drawn card:
// before it left of its centre, after it otherwise.
std::optional<std::size_t> insertion_index(std::span<const std::pair<std::size_t, canvas::Rect>> drawn, float x,
                                           float y);

// The card kept in place while zooming, with its top edge's distance from
// the top of the grid's area when it was taken.
struct ZoomAnchor {
  std::uint64_t file_key = 0;
  std::uint64_t position = 0;
  float offset = 0;
  double time = 0;
  bool operator==(const ZoomAnchor&) const = default;
};

struct AnchorInputs {
  std::span<const std::pair<std::size_t, canvas::Rect>> drawn;  // card index, rectangle
  std::span<const GridCard> cards;
  std::span<const std::uint64_t> file_keys;                 // by file index
  std::span<const std::optional<std::size_t>> first_cards;  // by file index
  canvas::Rect area;
  std::optional<std::array<float, 2>> pointer;  // only while over the area
  double now = 0;
};

struct AnchorChoice {
  std::size_t card = 0;
  float offset = 0;
};

// The stored anchor while it is younger than half a second and its file is
// still there; else the card under the pointer (edges count); else the
// first card whose bottom lies below the area's top. `stored` is updated:
// taken again with the current time, or cleared when nothing was found.
std::optional<AnchorChoice> pick_anchor(const AnchorInputs& in, std::optional<ZoomAnchor>& stored);

// The vertical scroll offset that puts the anchor card's top `offset`
// below the area's top at the new scale, kept inside the content.
float anchor_scroll(const AnchorChoice& anchor, std::size_t card_count, float new_scale, float area_width,
                    float area_height);

// The preview's buttons and the page a step leads to.
struct PreviewNav {
  bool previous = false;
  bool next = false;
};
PreviewNav preview_nav(std::size_t position, std::size_t count);
std::size_t preview_step(std::size_t position, std::size_t count, int direction);

}  // namespace vl::desktop::combine_grid
