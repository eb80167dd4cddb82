/*
 * Turns the page for the four standard named actions and returns false for a name it does not
 * know.
 */
#include "desktop/canvas/named_pages.hpp"

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::canvas {

bool turn_to_named_page(DocView& view, std::string_view name, std::uint64_t page_count) {
  const std::uint64_t current = view.canvas.current_page;
  if (name == "NextPage" || name == "PrevPage") {
    go_to_page(view, turn_page(current, name == "NextPage", view.canvas.layout, view.canvas.cover, page_count),
               page_count);
  } else if (name == "FirstPage") {
    go_to_page(view, 0, page_count);
  } else if (name == "LastPage") {
    // Without pages, page_count - 1 would wrap to a huge number; the name still counts as known.
    if (page_count > 0) go_to_page(view, page_count - 1, page_count);
  } else {
    return false;
  }
  return true;
}

}  // namespace vl::desktop::canvas
