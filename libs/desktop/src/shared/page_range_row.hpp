// The row a dialog's page choice is edited in: "All pages" or "Pages from"
// … "to", and the subset.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/core/page_range.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// From and to are held to 1..max(page count, 1); `id` keeps the fields of
// one dialog apart from another's ("mark" gives "##mark-from"). With
// right (window x), a part that would end past it starts a new line.
void page_range_row(Widgets& widgets, PageRange& range, std::uint64_t page_count, std::string_view id,
                    std::optional<float> right = std::nullopt);

}  // namespace vl::desktop
