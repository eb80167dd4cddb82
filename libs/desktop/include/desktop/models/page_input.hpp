// What the page box on the navigation rail goes to for the text typed in
// it: a page number counted from 1, or else a page's label ("iv").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::page_input {

// The page (from 0), the text taken without the white space around it; a
// number names the page at that place before a label does, since the box
// shows the number. None when nothing matches.
std::optional<std::uint64_t> page_for_text(std::string_view text, std::span<const render::inspect::PageGeometry> pages);

}  // namespace vl::desktop::page_input
