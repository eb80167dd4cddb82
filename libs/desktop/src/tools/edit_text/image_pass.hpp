// The image pass of the text editing tool over one page, asked before the
// paragraph pass: every image outlined, a click picking one, a drag of the
// picked one moving it or, by a corner, resizing it with its proportions
// kept, a second secondary click asking for its menu. The pass changes
// nothing itself: what it asks is left in its memory for the tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "edit/images.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::edit_text {

// What is asked for an image beside its edits.
enum class ImageAsk : std::uint8_t { Replace = 0, SaveAs = 1 };

struct ImageMemory {
  // The edits of finished drags, in the order they ended.
  std::vector<engine::Edit> edits;
  // The image (page, index) whose menu a secondary click asked for.
  std::optional<std::pair<std::uint64_t, std::size_t>> menu;
  // The image the menu is open for.
  std::optional<std::pair<std::uint64_t, std::size_t>> menu_for;
  std::optional<std::pair<ImageAsk, std::pair<std::uint64_t, std::size_t>>> ask;
};

// One pass over the page; true when it took the pointer.
bool image_pass(PageCtx& page, std::span<const edit::images::ImageObject> images, ImageMemory& memory);

// The engine edit of that action on image `index` of the page.
engine::Edit image_edit(engine::ImageAction action, std::uint64_t page, std::size_t index);

}  // namespace vl::desktop::edit_text
