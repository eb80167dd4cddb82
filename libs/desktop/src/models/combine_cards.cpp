/*
 * Does the arithmetic behind a grid of file and page cards: card sizes and rectangles, zoom steps,
 * the slots a drag can land in and the fit of a preview image. The functions keep no state of
 * their own, but pick_anchor rewrites the zoom anchor it is handed. On a zoom, pick_anchor chooses
 * the card to hold still, and anchor_scroll turns that card and its offset into a scroll position
 * at the new scale. On a drag, insertion_index finds the gap nearest the pointer, and drop_slot or
 * the table from slot_table turns that gap into a place among files or pages.
 */
#include "desktop/models/combine_cards.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::combine_grid {
namespace {

using ui_scale::px;

constexpr Size kThumbAtOne{132, 172};
constexpr float kColumnsMargin = 16;
// A scale this close to a step counts as being on it, so 0.9995 zooms in to 1.25 and not to 1.0.
constexpr float kStepSlack = 0.001f;
// Must stay ascending: step_thumb_scale takes the first match from the front when zooming in and
// from the back when zooming out.
constexpr float kSteps[] = {0.6f, 0.8f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

// The rectangle is left, top, right, bottom. Inside it both outer differences are at most 0, so
// the distance is 0.
float distance_to(const canvas::Rect& rect, float x, float y) {
  const float dx = std::max({rect[0] - x, 0.0f, x - rect[2]});
  const float dy = std::max({rect[1] - y, 0.0f, y - rect[3]});
  return std::hypot(dx, dy);
}

}  // namespace

Size thumb_size(float scale) {
  // std::clamp would pass NaN through, so a scale that is not finite becomes 1 first.
  const float clamped = std::isfinite(scale) ? std::clamp(scale, kMinThumbScale, kMaxThumbScale) : 1.0f;
  return {px(kThumbAtOne.width * clamped), px(kThumbAtOne.height * clamped)};
}

Size cell_size(float scale) {
  const Size thumb = thumb_size(scale);
  return {thumb.width + px(kCellExtraWidth), thumb.height + px(kCellExtraHeight)};
}

// How many whole cells fit beside the margin, and at least 1, so callers can divide by the result.
// If px leaves 16 as it is, a width of 1000 and cells of 150 give 984 / 150 = 6.56, so 6 columns.
std::size_t columns_for_width(float width, float cell_width) {
  // The negated comparison also catches a NaN cell width, which would pass a plain <= 0 test.
  if (!(cell_width > 0) || !std::isfinite(width)) return 1;
  const float fit = std::floor((width - px(kColumnsMargin)) / cell_width);
  if (!(fit >= 1)) return 1;
  // The cap keeps the float within what the integer cast can hold when cells are tiny.
  return static_cast<std::size_t>(std::min(fit, 1e6f));
}

// Cards fill rows from left to right: index 7 in 3 columns is column 7 % 3 = 1 of row 7 / 3 = 2.
canvas::Rect card_rect(float left, float top, std::size_t index, std::size_t columns, Size cell) {
  columns = std::max<std::size_t>(columns, 1);
  const float x = left + static_cast<float>(index % columns) * cell.width;
  const float y = top + static_cast<float>(index / columns) * cell.height;
  return {x, y, x + cell.width, y + cell.height};
}

std::uint32_t texture_side(float pixels) {
  const float whole = std::isfinite(pixels) ? std::ceil(std::max(pixels, 1.0f)) : 1.0f;
  const auto side = static_cast<std::uint32_t>(std::min(whole, 1e9f));
  return (side + 15) / 16 * 16;
}

// The next step strictly beyond the current scale, which need not be a step itself: from 1.1,
// larger gives 1.25 and smaller gives 1.0. Past the last step the limit is returned.
float step_thumb_scale(float scale, bool larger) {
  if (larger) {
    for (const float step : kSteps) {
      if (step > scale + kStepSlack) return step;
    }
    return kMaxThumbScale;
  }
  for (auto step = std::rbegin(kSteps); step != std::rend(kSteps); ++step) {
    if (*step < scale - kStepSlack) return *step;
  }
  return kMinThumbScale;
}

std::string page_caption(std::uint64_t page) {
  return i18n::fill(i18n::tr("Page {label}"), {{"label", std::to_string(page + 1)}});
}

// Shortens a name to the most leading characters that fit with an ellipsis, keeping a short
// extension visible. The search needs measure to grow with the text. If not even the ellipsis and
// extension fit, they are returned anyway, wider than max_width.
std::string elide_name(std::string_view name, float max_width, const std::function<float(std::string_view)>& measure) {
  if (measure(name) <= max_width) return std::string(name);
  constexpr std::string_view kEllipsis = "\u2026";
  constexpr std::size_t kLongestExtension = 6;
  const std::size_t dot = name.rfind('.');
  // The length includes the dot, so "report.pdf" has 10 - 6 = 4 and keeps ".pdf". A name whose
  // only dot comes first has no stem to shorten and is cut as a whole.
  const bool keeps_extension = dot != std::string_view::npos && dot > 0 && name.size() - dot <= kLongestExtension;
  const std::string_view stem = keeps_extension ? name.substr(0, dot) : name;
  const std::string_view suffix = keeps_extension ? name.substr(dot) : std::string_view{};
  // Where each character of the stem starts, so a cut never splits one.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < stem.size(); ++at) {
    if ((static_cast<unsigned char>(stem[at]) & 0xC0) != 0x80) starts.push_back(at);
  }
  const auto cut = [&](std::size_t chars) {
    const std::size_t bytes = chars < starts.size() ? starts[chars] : stem.size();
    return std::string(stem.substr(0, bytes)).append(kEllipsis).append(suffix);
  };
  std::size_t lower = 0, upper = starts.size();
  while (lower < upper) {
    // Rounding up makes probe greater than lower, so each round shrinks the range; rounding down
    // would loop forever once upper is lower + 1.
    const std::size_t probe = lower + (upper - lower + 1) / 2;
    if (measure(cut(probe)) <= max_width) {
      lower = probe;
    } else {
      upper = probe - 1;
    }
  }
  return cut(lower);
}

// Reset wins over the other two keys. Larger and smaller held together, or neither, mean no zoom.
std::optional<float> zoom_shortcut(const ZoomKeys& keys, float current) {
  if (!keys.command || keys.typing || keys.popup) return std::nullopt;
  if (keys.reset) return 1.0f;
  if (keys.larger == keys.smaller) return std::nullopt;
  return step_thumb_scale(current, keys.larger);
}

Size card_page_size(float width, float height) {
  const bool usable = std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
  return usable ? Size{width, height} : Size{612, 792};
}

// The tighter direction decides: a 600 by 800 page in a 300 by 200 box gets min(0.5, 0.25) and
// becomes 150 by 200. A 0 by 0 page has no finite scale and is fitted as 612 by 792.
Size fit_into(Size page, Size box) {
  const float scale = std::min(box.width / page.width, box.height / page.height);
  if (!std::isfinite(scale)) return fit_into({612, 792}, box);
  return {page.width * scale, page.height * scale};
}

// Centres the page in the frame with half of kInset free on each side of the tighter direction. A
// page without a usable size fills the whole frame, with no inset.
canvas::Rect preview_image_rect(const canvas::Rect& frame, Size page) {
  constexpr float kInset = 8;
  const float width = frame[2] - frame[0], height = frame[3] - frame[1];
  Size image{width, height};
  const bool usable = std::isfinite(page.width) && std::isfinite(page.height) && page.width > 0 && page.height > 0;
  if (usable) {
    const float scale = std::min((width - px(kInset)) / page.width, (height - px(kInset)) / page.height);
    image = {page.width * scale, page.height * scale};
  }
  const float left = frame[0] + (width - image.width) / 2, top = frame[1] + (height - image.height) / 2;
  return {left, top, left + image.width, top + image.height};
}

// Pixels per page unit for rendering the image sharply, lowered when the longer page side would
// exceed the texture limit: a side of 800 with a limit of 400 gives at most 0.5. An empty image
// rectangle gives no scale.
std::optional<float> preview_scale(const canvas::Rect& image, Size page, float pixels_per_point,
                                   std::uint32_t max_texture_side) {
  if (!(page.width > 0 && page.height > 0) || !std::isfinite(page.width) || !std::isfinite(page.height)) {
    return std::nullopt;
  }
  const float fit = std::min((image[2] - image[0]) * pixels_per_point / page.width,
                             (image[3] - image[1]) * pixels_per_point / page.height);
  const float scale = std::min(fit, static_cast<float>(max_texture_side) / std::max(page.width, page.height));
  if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
  return scale;
}

std::size_t card_file(const GridCard& card) {
  return std::visit([](const auto& c) { return c.file; }, card);
}

std::size_t card_position(const GridCard& card) {
  const auto* page = std::get_if<PageCard>(&card);
  return page ? page->position : 0;
}

// Turns a gap between cards into a place between files, from 0 to file_count. Files cannot be
// dropped inside one another, so a gap before a page card goes to the nearer end of its file: of 3
// pages, positions 0 and 1 mean before the file and position 2 means after it.
std::size_t drop_slot(std::span<const GridCard> cards, std::size_t index, std::size_t file_count) {
  if (index >= cards.size()) return file_count;
  const auto* page = std::get_if<PageCard>(&cards[index]);
  if (!page) return card_file(cards[index]);
  const bool first_half = page->position == 0 || 2 * page->position < page->count;
  return first_half ? page->file : page->file + 1;
}

// Entry i is the number of pages before card i, and one more entry gives the total for a drop at
// the end. A file card with 3 pages, two page cards and a file of unknown length give 0, 3, 4, 5,
// 6.
std::vector<std::uint64_t> slot_table(std::span<const GridCard> cards,
                                      std::span<const std::optional<std::uint64_t>> file_pages) {
  std::vector<std::uint64_t> slots;
  slots.reserve(cards.size() + 1);
  std::uint64_t total = 0;
  for (const GridCard& card : cards) {
    slots.push_back(total);
    // An unknown page count takes one slot, as flatten in combine_edits.cpp makes one unit of an
    // entry whose page text is unusable.
    std::uint64_t pages = 1;
    if (const auto* file = std::get_if<FileCard>(&card)) {
      if (file->file < file_pages.size() && file_pages[file->file]) pages = *file_pages[file->file];
    }
    // Stops at the largest value instead of wrapping, which keeps the table ascending.
    total = pages > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                      : total + pages;
  }
  slots.push_back(total);
  return slots;
}

// The gap beside the nearest drawn card: its left half means before it, the middle and right half
// after it. On equal distance the card drawn first wins.
std::optional<std::size_t> insertion_index(std::span<const std::pair<std::size_t, canvas::Rect>> drawn, float x,
                                           float y) {
  const std::pair<std::size_t, canvas::Rect>* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& entry : drawn) {
    const float d = distance_to(entry.second, x, y);
    if (!nearest || d < best) {
      nearest = &entry;
      best = d;
    }
  }
  if (!nearest) return std::nullopt;
  const canvas::Rect& rect = nearest->second;
  return x < (rect[0] + rect[2]) / 2 ? nearest->first : nearest->first + 1;
}

// Picks the card that stays put during a zoom: first the stored one while it is fresh, then the
// card under the pointer, then the first card reaching below the top of the area. Reusing the
// stored card keeps a run of zoom steps on one card instead of choosing anew after each layout.
std::optional<AnchorChoice> pick_anchor(const AnchorInputs& in, std::optional<ZoomAnchor>& stored) {
  std::optional<AnchorChoice> choice;
  if (stored && in.now - stored->time < kAnchorLifetime) {
    // The anchor holds a file key and a position within the file, as card indices shift when the
    // list changes. A file whose first card is 4 and a position of 2 give card 6.
    const auto file = std::find(in.file_keys.begin(), in.file_keys.end(), stored->file_key);
    const auto index = static_cast<std::size_t>(file - in.file_keys.begin());
    if (file != in.file_keys.end() && index < in.first_cards.size() && in.first_cards[index]) {
      const std::size_t first = *in.first_cards[index];
      const std::uint64_t room = std::numeric_limits<std::size_t>::max() - first;
      std::size_t card = stored->position > room ? std::numeric_limits<std::size_t>::max()
                                                 : first + static_cast<std::size_t>(stored->position);
      // The file may show fewer cards than before, so the index is held to the last card.
      card = std::min(card, in.cards.empty() ? 0 : in.cards.size() - 1);
      choice = AnchorChoice{card, stored->offset};
    }
  }
  const float area_top = in.area[1];
  if (!choice && in.pointer) {
    const auto [x, y] = *in.pointer;
    for (const auto& [card, rect] : in.drawn) {
      if (rect[0] <= x && x <= rect[2] && rect[1] <= y && y <= rect[3]) {
        // The offset is negative when the top of the card is scrolled out of view.
        choice = AnchorChoice{card, rect[1] - area_top};
        break;
      }
    }
  }
  if (!choice) {
    for (const auto& [card, rect] : in.drawn) {
      if (rect[3] > area_top) {
        choice = AnchorChoice{card, rect[1] - area_top};
        break;
      }
    }
  }
  if (!choice) return std::nullopt;
  const bool known = choice->card < in.cards.size() && card_file(in.cards[choice->card]) < in.file_keys.size();
  if (known) {
    const GridCard& card = in.cards[choice->card];
    // Writing the current time back extends the lifetime with each zoom step.
    stored = ZoomAnchor{in.file_keys[card_file(card)], card_position(card), choice->offset, in.now};
  } else {
    stored.reset();
  }
  return choice;
}

// Puts the anchor's row at the same offset in the new layout. With 10 cards in 4 columns there are
// (10 + 3) / 4 = 3 rows, and card 6 is in row 1.
float anchor_scroll(const AnchorChoice& anchor, std::size_t card_count, float new_scale, float area_width,
                    float area_height) {
  const Size cell = cell_size(new_scale);
  const std::size_t columns = columns_for_width(area_width, cell.width);
  const std::size_t rows = (card_count + columns - 1) / columns;
  const float content = px(kGridTop) + static_cast<float>(rows) * cell.height;
  const float row_top = px(kGridTop) + static_cast<float>(anchor.card / columns) * cell.height;
  // The limit at 0 is applied last, because content shorter than the area makes content -
  // area_height negative.
  return std::max(std::min(row_top - anchor.offset, content - area_height), 0.0f);
}

// Tells whether there is a previous and a next page. Adding to position instead of subtracting
// from count keeps a count of 0 from wrapping.
PreviewNav preview_nav(std::size_t position, std::size_t count) { return {position > 0, position + 1 < count}; }

// Stays within the pages at both ends. Position 9 of 4 pages is first held to 3, so a step back
// gives 2.
std::size_t preview_step(std::size_t position, std::size_t count, int direction) {
  if (count == 0) return 0;
  // Pages may have gone since the position was set.
  position = std::min(position, count - 1);
  if (direction < 0) return position == 0 ? 0 : position - 1;
  if (direction > 0) return std::min(position + 1, count - 1);
  return position;
}

}  // namespace vl::desktop::combine_grid
