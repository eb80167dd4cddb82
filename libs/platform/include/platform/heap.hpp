// The process heap: memory freed by the program that the allocator still
// holds (glibc keeps freed pages of each thread's arena) goes back to the
// operating system, after a large release such as closing a document.
//
// Thread-safety: any thread may call return_free_memory; the allocator
// locks its arenas. map_large_blocks, reuse_large_blocks and
// grow_heaps_in_steps are for the start of main, before other threads run.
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

// Blocks below this many bytes come from the arenas when drawing one page.
inline constexpr std::size_t kReusedBlockBytes = 32 * 1024 * 1024;

// Blocks up to kReusedBlockBytes (a page's decoded images, their resampled
// copies, the page itself) come from the arenas and are reused once freed.
// With heaps grown in steps glibc maps every block of 128 KiB or more on
// its own, and each was unmapped when freed and faulted in again page by
// page when the next one was made: some 600 faults, a twentieth of drawing
// a page with one large picture. For a process that ends after one piece
// of work such as drawing one page, not one that holds many pages at once
// or runs on, which would keep what its arenas hold.
void reuse_large_blocks();

// How much of the heap back_heap_with_large_pages prepares: what drawing a
// page at print resolution makes (its pixels, its images decoded and
// resampled) with room to spare. Address space only: pages count as
// resident once touched.
inline constexpr std::size_t kLargePageHeapBytes = 30 * 1024 * 1024;

// All threads allocate from one heap, of which kLargePageHeapBytes is asked
// for in the system's 2 MB pages and kept when freed. Drawing a page
// touches some 12 MB of fresh memory (the page, its decoded images, the
// PNG), about 3,000 faults of 4 KiB pages, each thread's arena adding its
// own: a fifth of the work, where a few large pages cost a few faults.
// Where the system has no large pages the heap is as it was. For a one-shot
// process after reuse_large_blocks, before other threads run.
void back_heap_with_large_pages();

// What each arena grows by beyond what it needs, and keeps when it shrinks.
inline constexpr std::size_t kHeapStepBytes = 4 * 1024 * 1024;

// Arenas grow in steps of kHeapStepBytes rather than glibc's 128 KiB. A
// thread's arena grows by changing its mapping's protection, and in a
// process of many threads each change flushes the address translations of
// every core the process runs on: on the command line's threaded work
// (text, render, combine) those changes and the page faults they stall took
// about a sixth of the time. Only pages touched count as resident.
void grow_heaps_in_steps();

}  // namespace vl::platform
