// The page-turning named actions that links and push buttons carry.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/doc_view.hpp"

namespace vl::desktop::canvas {

// NextPage and PrevPage as the layout turns pages, FirstPage and
// LastPage; false (and nothing moves) for any other name.
bool turn_to_named_page(DocView& view, std::string_view name, std::uint64_t page_count);

}  // namespace vl::desktop::canvas
