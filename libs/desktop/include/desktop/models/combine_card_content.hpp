// What a combine grid card holds: the cards of the list (one per entry,
// or one per page of an expanded entry), each card's texts, the overlay
// that stands in for its thumbnail when there is none to show, and the
// actions its hover strip and context menu offer. Nothing here draws.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/models/combine_cards.hpp"
#include "desktop/models/combine_edits.hpp"

namespace vl::desktop::combine_grid {

struct CardList {
  std::vector<GridCard> cards;
  // By entry index: its first card.
  std::vector<std::optional<std::size_t>> first_cards;
};
// Entries in list order; an expanded one that can show its pages gives a
// card per page it takes.
CardList build_cards(const combine_ui::CombineState& state);

// "Page {p} of {n}" for a page card, "1 page" or "{n} pages" for a file
// card (the file's page count); the title is the file name, for a page
// card "Page {label} · {name}".
std::string card_label(const combine_ui::CombineItem& item, const GridCard& card);
std::string card_title(const combine_ui::CombineItem& item, const GridCard& card);
// A file card's line under its name: none for every page,
// "Pages: {k} of {n}" or "Check the pages".
std::optional<std::string> pages_line(const combine_ui::CombineItem& item);

// The page's size in points as the file's reading gives it; none when the
// file could not be read or has no such page.
std::optional<Size> page_size(const combine_ui::CombineItem& item, std::uint64_t page);

// Shown in place of the thumbnail: an icon, red or grey, and the message.
struct Overlay {
  std::string_view icon;
  bool red = false;
  std::string message;
  bool operator==(const Overlay&) const = default;
};
std::optional<Overlay> card_overlay(const combine_ui::CombineItem& item, const GridCard& card);
// The page the card shows: its own, or the first its entry takes.
std::optional<std::uint64_t> shown_page(const combine_ui::CombineItem& item, const GridCard& card);

struct CardAction {
  std::string_view icon;
  std::string label;
  combine_ui::CombineMessage message;
};
// Expand, Collapse and Remove page, Remove {name}, Preview, as the card
// allows them.
std::vector<CardAction> card_actions(const combine_ui::CombineItem& item, const GridCard& card);
// The card's context menu: its actions, then for a file that needs a
// password "Unlock…", whose prompt opens at `at`.
std::vector<CardAction> card_menu(const combine_ui::CombineItem& item, const GridCard& card, std::array<float, 2> at);

// The card's hover text: the file name, then its label and size (a page
// card: "Page {label}"), then one a line the overlay's message, the
// entry's notes, "Added more than once" for a duplicate and, for a file
// card whose pages text is wrong, where to mend it.
std::string card_tooltip(const combine_ui::CombineItem& item, const GridCard& card, bool duplicate);

}  // namespace vl::desktop::combine_grid
