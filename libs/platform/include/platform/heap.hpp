// The process heap: memory freed by the program that the allocator still
// holds (glibc keeps freed pages of each thread's arena) goes back to the
// operating system, after a large release such as closing a document.
//
// Thread-safety: any thread may call it; the allocator locks its arenas.
#pragma once

namespace vl::platform {

void return_free_memory();

}  // namespace vl::platform
