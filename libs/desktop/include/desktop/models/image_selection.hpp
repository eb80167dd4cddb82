// The page image picked by the text-and-image editing tool in one document
// view, and how it is being dragged: held by the view, so that the on-page
// pass and the Tools panel's Edit image section act on the same image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "desktop/doc_view.hpp"

namespace vl::desktop::edit_text {

enum class ImageDragKind : std::uint8_t { Move = 0, Resize = 1 };

// A drag of the picked image; a resize keeps the corner opposite the one
// grabbed (screen) where it is.
struct ImageDrag {
  ImageDragKind kind = ImageDragKind::Move;
  std::array<float, 2> anchor{};
  bool operator==(const ImageDrag&) const = default;
};

struct ImageSelection {
  std::uint64_t page = 0;
  // Its place in the page's image list, in drawing order.
  std::size_t index = 0;
  // Where the drag in progress was pressed (screen).
  std::optional<std::array<float, 2>> press;
  std::optional<ImageDrag> drag;
  bool operator==(const ImageSelection&) const = default;
};

}  // namespace vl::desktop::edit_text

namespace vl::desktop {

// The page image picked by the text editor, which its Edit image section
// changes too.
inline std::optional<edit_text::ImageSelection>& image_selection_of(DocView& view) {
  return view.held.of<std::optional<edit_text::ImageSelection>>();
}
inline const std::optional<edit_text::ImageSelection>& image_selection_of(const DocView& view) {
  return view.held.of<std::optional<edit_text::ImageSelection>>();
}

}  // namespace vl::desktop
