// What the page-organise grid of one document view keeps between frames:
// whether it is shown, the picked pages, a drag in progress, the page-file
// action it leaves for the frame step and the thumbnail scale. Plain
// values, used on the UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "desktop/doc_view.hpp"
#include "desktop/models/grid_thumbnails.hpp"
#include "shell/event.hpp"

namespace vl::desktop::organise {

inline constexpr float kMinGridZoom = 0.5f;
inline constexpr float kMaxGridZoom = 3.0f;
inline constexpr float kGridZoomStep = 1.25f;

// A page-file request of the organise view and its thumbnails.
enum class PageActionKind : std::uint8_t {
  InsertFile = 0,    // insert pages from a file
  InsertFileAt = 1,  // insert a file at `index`
  SavePages = 2,     // save these pages as one PDF
  ExtractPages = 3,  // extract pages to a new document
  SplitFiles = 4,    // split into files
  CopyPages = 5,     // copy, or cut with `cut`
  PasteAfter = 6,    // paste after the acted-on pages
};

struct PageAction {
  PageActionKind kind = PageActionKind::InsertFile;
  std::uint64_t index = 0;  // InsertFileAt only
  bool cut = false;         // CopyPages only
  bool operator==(const PageAction&) const = default;
};

// Brings a page's cell into view with its top `offset` points below the
// view's top.
struct GridScrollTo {
  std::uint64_t page = 0;
  float offset = 0;
};

struct OrganiseState {
  bool shown = false;
  std::set<std::uint64_t> selected_pages;
  std::optional<std::uint64_t> selection_anchor;
  std::optional<std::vector<std::uint64_t>> dragged_pages;  // ascending
  // The gap the dragged pages go into when let go, as the grid shows it.
  std::optional<std::uint64_t> drop_slot;
  std::optional<PageAction> page_action;
  float grid_zoom = 1;
  std::optional<float> grid_zoom_request;
  std::optional<GridScrollTo> scroll_to;
  // Where the next inserted files go (taken by the insertion), and the
  // gap under the pointer while it is over the grid, for dropped files.
  std::optional<std::uint64_t> insert_position;
  std::optional<std::uint64_t> drop_position;
  GridThumbnails thumbnails;

  // A click on a page of a document of page_count pages: Shift picks the
  // range from the anchor (or the current page) and keeps the anchor,
  // Ctrl toggles the page (first picking the current page into an empty
  // selection when add_current), else the page alone; current becomes
  // the page.
  void click_page(std::uint64_t page, const shell::Modifiers& modifiers, std::uint64_t page_count,
                  std::uint64_t& current_page, bool add_current = false);
  // Replaces the selection by the pages below page_count; the first
  // becomes current. Whether anything is selected.
  bool select_pages(std::span<const std::size_t> pages, std::uint64_t page_count, std::uint64_t& current_page);
  // Ignores a value that is not finite, else held to 0.5..3.0.
  void set_grid_zoom(float zoom);
};

// The pages the organise actions act on: the selection in ascending
// order, or the current page when nothing is selected.
std::vector<std::uint64_t> acted_on_pages(const OrganiseState& state, std::uint64_t current_page);

}  // namespace vl::desktop::organise

namespace vl::desktop {

// The page-organise grid of the tab, while shown and between its frames.
inline organise::OrganiseState& organise_of(DocView& view) { return view.held.of<organise::OrganiseState>(); }
inline const organise::OrganiseState& organise_of(const DocView& view) {
  return view.held.of<organise::OrganiseState>();
}

// The grid images the Inspector's Pages tab lacked in its last frame, those on
// screen first: the canvas or the grid asks for them.
inline std::vector<organise::GridWish>& thumbnail_wishes_of(DocView& view) {
  return view.held.of<std::vector<organise::GridWish>>();
}
inline const std::vector<organise::GridWish>& thumbnail_wishes_of(const DocView& view) {
  return view.held.of<std::vector<organise::GridWish>>();
}

}  // namespace vl::desktop
