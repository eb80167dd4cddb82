// The process heap: memory freed by the program that the allocator still
// holds (glibc keeps freed pages of each thread's arena) goes back to the
// operating system, after a large release such as closing a document.
//
// Thread-safety: any thread may call return_free_memory; the allocator
// locks its arenas. map_large_blocks is for the start of main, before other
// threads run.
#pragma once

#include <cstddef>

namespace vl::platform {

void return_free_memory();

// Blocks of at least this many bytes get mappings of their own: above the
// buffers a software GL driver makes for each draw of a busy frame (up to
// about a megabyte and a half, which would be mapped and zeroed anew every
// frame), below a page image on screen.
inline constexpr std::size_t kLargeBlockBytes = 1536 * 1024;

// Each large block (a page image, a texture of a software GL driver) is
// mapped on its own and unmapped when freed. glibc would otherwise raise
// its threshold after the first such block is freed, and later ones would
// live in the arenas, whose freed pages stay resident.
void map_large_blocks();

}  // namespace vl::platform
