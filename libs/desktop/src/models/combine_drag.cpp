/*
 * Turns a drag on the card grid into a label and, on release, a message for the list. start_drag
 * records the entry's key and the revision of the list, not a card index, so the receiver can tell
 * whether the list has changed since. drop_message only builds the message; the move is made in
 * combine_edits.cpp.
 */
#include "desktop/models/combine_drag.hpp"

#include <algorithm>

#include "desktop/i18n.hpp"
#include "desktop/models/page_moves.hpp"

namespace vl::desktop::combine_grid {

std::optional<GridDrag> start_drag(const combine_ui::CombineState& state, const GridCard& card) {
  const std::size_t file = card_file(card);
  if (file >= state.items.size()) return std::nullopt;
  GridDrag drag{state.items[file].key, std::nullopt, state.revision};
  if (const auto* page = std::get_if<PageCard>(&card)) drag.page = page->page;
  return drag;
}

std::string drag_label(const combine_ui::CombineState& state, const GridDrag& drag) {
  if (drag.page) {
    // The whole selection moves only when the dragged page is part of it, the same rule drop_pages
    // follows, so the label matches what the drop will do.
    const bool picked = state.selected_pages.contains({drag.key, *drag.page});
    return organise::page_count_label(picked ? state.selected_pages.size() : 1);
  }
  const std::size_t count = state.selected.contains(drag.key) ? state.selected.size() : 1;
  return i18n::current().tr_plural(count, "{n} file", "{n} files");
}

std::optional<combine_ui::CombineMessage> drop_message(const GridDrag& drag, const DropPlace& place) {
  if (!place.inside || !place.insertion) return std::nullopt;
  const std::size_t at = *place.insertion;
  if (drag.page) {
    if (place.slots.empty()) return std::nullopt;
    // The gap is turned into a page slot by the table slot_table builds, whose last entry stands
    // for the end. A gap beyond the table also means the end.
    const std::uint64_t target = place.slots[std::min(at, place.slots.size() - 1)];
    return combine_ui::msg::DropPages{drag.revision, {drag.key, *drag.page}, static_cast<std::size_t>(target)};
  }
  return combine_ui::msg::DropEntry{drag.key, drop_slot(place.cards, at, place.file_count), drag.revision};
}

}  // namespace vl::desktop::combine_grid
