// Names of the program's own threads. The whole name ("vellarin-render-12")
// is what logs show; Linux keeps at most 15 bytes of a thread's name, so the
// operating system gets a shortened form that keeps the distinguishing end:
// the product prefix "vellarin-" becomes "vl-", then the name is cut at 15
// bytes on a character boundary.
#pragma once

#include <string>
#include <string_view>

namespace vl::base {

inline constexpr std::size_t kOsThreadNameBytes = 15;

// Names the calling thread, for the operating system and for logs.
void set_thread_name(std::string_view name);
// The calling thread's whole name; empty when it was never named.
std::string_view thread_name();
// The form of name the operating system gets.
std::string os_thread_name(std::string_view name);

}  // namespace vl::base
