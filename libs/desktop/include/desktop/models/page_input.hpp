// What the page box on the navigation rail goes to for the text typed in
// it: a page number counted from 1, or else a page's label ("iv").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::page_input {

// The page (from 0), the text taken without the white space around it; a
// number names the page at that place before a label does, since the box
// shows the number. None when nothing matches.
std::optional<std::uint64_t> page_for_text(std::string_view text, std::span<const render::inspect::PageGeometry> pages);

// The box's text between frames.
struct PageBox {
  std::string text = "1";
  bool editing = false;      // typed in during the last frame
  bool focus_asked = false;  // takes the keyboard when next drawn
};

// A frame in which the box is not typed in, as after Enter whatever the
// text named: it shows the current page's number from 1.
void follow_page(PageBox& box, std::uint64_t current);

}  // namespace vl::desktop::page_input
