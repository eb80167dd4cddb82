// Large buffers about to be filled, backed by the system's large pages
// where it has them: a page's pixels at 150 dpi (8 MB) then fault in a few
// pages instead of two thousand, which cost more than drawing most pages.
#pragma once

#include <cstddef>

namespace vl::base {

// A hint for the bytes at data not yet touched; does nothing where the
// system has no such hint or the buffer is too small to hold a large page.
void prefer_large_pages(void* data, std::size_t bytes);

}  // namespace vl::base
