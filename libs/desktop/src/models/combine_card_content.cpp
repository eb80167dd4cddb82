/*
 * Works out what the cards of the combine grid show and offer. build_cards lays the files out as
 * one FileCard each, or as a PageCard for each page taken when a file is expanded. The other
 * functions take an item with one of its cards and derive texts, overlay and actions from them.
 * card_overlay is the shared test for whether a card can be previewed: card_actions and
 * card_tooltip both rely on it.
 */
#include "desktop/models/combine_card_content.hpp"

#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/page_moves.hpp"

namespace vl::desktop::combine_grid {

using combine_ui::CombineItem;
using combine_ui::LockState;

CardList build_cards(const combine_ui::CombineState& state) {
  CardList list;
  for (std::size_t index = 0; index < state.items.size(); ++index) {
    const CombineItem& item = state.items[index];
    // Noted before the file's cards are added, so it is the index of its first card. A collapsed
    // file, one expanded to 3 pages and another collapsed one give 0, 1, 4. An expanded file that
    // takes no pages adds no card, and its entry equals the next file's.
    list.first_cards.push_back(list.cards.size());
    const auto pages = item.page_list();
    // A page list that can't be read leaves no pages to lay out, so the file falls back to one
    // card, where card_overlay shows the error.
    if (!combine_ui::is_expanded(state, item) || !pages.ok()) {
      list.cards.push_back(FileCard{index});
      continue;
    }
    const std::vector<std::uint64_t>& taken = pages.value();
    // k is the place among the pages taken, while taken[k] is the page's index in the file: taking
    // pages 5 and 7 gives places 0 and 1 with pages 4 and 6.
    for (std::size_t k = 0; k < taken.size(); ++k) list.cards.push_back(PageCard{k, taken[k], taken.size(), index});
  }
  return list;
}

std::string card_label(const CombineItem& item, const GridCard& card) {
  if (const auto* page = std::get_if<PageCard>(&card)) {
    // The page's own number in the file, counted from 1. card_title uses its place in the
    // selection instead.
    return i18n::fill(i18n::tr("Page {p} of {n}"),
                      {{"p", std::to_string(page->page + 1)}, {"n", std::to_string(item.page_count)}});
  }
  return organise::page_count_label(item.page_count);
}

std::string card_title(const CombineItem& item, const GridCard& card) {
  const auto* page = std::get_if<PageCard>(&card);
  return page ? page_caption(page->position) + " \u00b7 " + item.name : item.name;
}

std::optional<std::string> pages_line(const CombineItem& item) {
  // No page text means no line at all, rather than a count of all the pages.
  if (item.pages.empty()) return std::nullopt;
  const auto selected = item.selected_page_count();
  if (!selected.ok()) return std::string(i18n::tr("Check the pages"));
  return i18n::fill(i18n::tr("Pages: {k} of {n}"),
                    {{"k", std::to_string(selected.value())}, {"n", std::to_string(item.page_count)}});
}

// A file card stands for the first page it takes, which need not be the file's first page.
std::optional<std::uint64_t> shown_page(const CombineItem& item, const GridCard& card) {
  if (const auto* page = std::get_if<PageCard>(&card)) return page->page;
  const auto pages = item.page_list();
  if (!pages.ok() || pages.value().empty()) return std::nullopt;
  return pages.value().front();
}

std::optional<Size> page_size(const CombineItem& item, std::uint64_t page) {
  if (!item.page_info || page >= item.page_info->size()) return std::nullopt;
  const render::inspect::PageGeometry& geometry = (*item.page_info)[page];
  const Size size = card_page_size(geometry.width, geometry.height);
  // If card_page_size had to change the measurements, they count as unusable and the page has no
  // size, which card_overlay turns into "No preview".
  if (size != Size{geometry.width, geometry.height}) return std::nullopt;
  return size;
}

// The order sets which message wins: a lock comes before a problem, and a problem before an
// unreadable page list. "No preview" is left for pages that are out of range or have no usable
// size.
std::optional<Overlay> card_overlay(const CombineItem& item, const GridCard& card) {
  if (item.lock == LockState::Locked) return Overlay{"lock", false, std::string(i18n::tr("Password-protected"))};
  if (item.lock == LockState::Restricted) {
    return Overlay{"lock", false, std::string(i18n::tr("Its security settings don't allow copying pages"))};
  }
  if (item.problem) return Overlay{"circle-x", true, *item.problem};
  if (std::holds_alternative<FileCard>(card)) {
    // Just for file cards, since a page card exists only because the list could be read when the
    // cards were built.
    if (const auto pages = item.page_list(); !pages.ok()) return Overlay{"circle-x", true, pages.error()};
  }
  const std::optional<std::uint64_t> page = shown_page(item, card);
  if (!page || *page >= item.page_count || !page_size(item, *page)) {
    return Overlay{"eye-off", false, std::string(i18n::tr("No preview"))};
  }
  return std::nullopt;
}

std::vector<CardAction> card_actions(const CombineItem& item, const GridCard& card) {
  namespace msg = combine_ui::msg;
  std::vector<CardAction> actions;
  const auto* page = std::get_if<PageCard>(&card);
  if (!page && item.can_expand()) {
    actions.push_back({"maximize-2", std::string(i18n::tr("Expand")), msg::SetExpanded{item.key, true}});
  }
  if (page) {
    actions.push_back({"minimize-2", std::string(i18n::tr("Collapse")), msg::SetExpanded{item.key, false}});
    actions.push_back({"trash-2", std::string(i18n::tr("Remove page")), msg::RemovePages{true, item.key, page->page}});
  } else {
    actions.push_back({"trash-2", i18n::fill(i18n::tr("Remove {name}"), {{"name", item.name}}), msg::Remove{item.key}});
  }
  // Preview is offered only without an overlay, so a locked or broken file can still be removed
  // but not previewed.
  if (!card_overlay(item, card)) {
    const combine_ui::CombineMessage preview =
        page ? combine_ui::CombineMessage{msg::PreviewPage{item.key, page->page}} : msg::Preview{item.key};
    actions.push_back({"search", std::string(i18n::tr("Preview")), preview});
  }
  return actions;
}

std::vector<CardAction> card_menu(const CombineItem& item, const GridCard& card, std::array<float, 2> at) {
  std::vector<CardAction> entries = card_actions(item, card);
  // Covers both Locked and Restricted files; at is passed along with the unlock request.
  if (item.lock != LockState::Open) {
    entries.push_back(
        {"lock-open", std::string(i18n::tr("Unlock\u2026")), combine_ui::msg::OpenUnlock{card_file(card), at}});
  }
  return entries;
}

std::string card_tooltip(const CombineItem& item, const GridCard& card, bool duplicate) {
  const auto* page = std::get_if<PageCard>(&card);
  // A page card gives just its caption, a file card its page count and size, with 0 bytes while
  // the data isn't there.
  std::string tip = item.name + "\n" +
                    (page ? page_caption(page->position)
                          : card_label(item, card) + " \u00b7 " + format_bytes(item.data ? item.data->size() : 0));
  if (const std::optional<Overlay> overlay = card_overlay(item, card)) tip += "\n" + overlay->message;
  for (const std::string& note : item.notes) tip += "\n" + note;
  if (duplicate) tip += "\n" + std::string(i18n::tr("Added more than once"));
  if (!page && !item.page_list().ok())
    tip += "\n" + std::string(i18n::tr("Switch to List view to change the pages it takes."));
  return tip;
}

}  // namespace vl::desktop::combine_grid
