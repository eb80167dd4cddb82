// Large pixel buffers backed by the system's large pages where it has them:
// a page's pixels at 150 dpi (8 MB) then fault in a few pages instead of two
// thousand, which cost more than drawing most pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl::base {

// Makes bytes hold size zero bytes, the memory asked for in large pages
// before it is first touched. Where the system has no such hint, or the
// buffer is too small to hold a large page, it is an ordinary resize.
// Throws std::bad_alloc as resize does.
void zeroed_on_large_pages(std::vector<std::uint8_t>& bytes, std::size_t size);

}  // namespace vl::base
