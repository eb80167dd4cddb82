// A drag across the combine grid: what it carries (a page of an entry, or
// a whole entry, with the list's revision when it began), the count label
// beside the pointer, and the message its drop becomes. A drop into a list
// that changed since the drag began is refused by the list (the revision
// no longer matches), and the drag ends either way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "desktop/models/combine_cards.hpp"
#include "desktop/models/combine_edits.hpp"

namespace vl::desktop::combine_grid {

struct GridDrag {
  std::uint64_t key = 0;              // the dragged entry
  std::optional<std::uint64_t> page;  // its page, for a page card
  std::uint64_t revision = 0;
  bool operator==(const GridDrag&) const = default;
};

// The drag a card starts: a page card its page, a file card its entry;
// none for a card whose entry is gone.
std::optional<GridDrag> start_drag(const combine_ui::CombineState& state, const GridCard& card);
// "1 page" / "{n} pages" with the picked pages when the dragged page is
// among them; "1 file" / "{n} files" likewise for entries.
std::string drag_label(const combine_ui::CombineState& state, const GridDrag& drag);

struct DropPlace {
  std::span<const GridCard> cards;
  std::optional<std::size_t> insertion;  // none when no card was drawn
  std::span<const std::uint64_t> slots;  // slot_table of the cards
  std::size_t file_count = 0;
  bool inside = false;  // released inside the grid's viewport
};
// The message of a release; none outside the grid or with no card drawn.
std::optional<combine_ui::CombineMessage> drop_message(const GridDrag& drag, const DropPlace& place);

}  // namespace vl::desktop::combine_grid
