// A shared library of the system opened the first time one of its
// functions is needed, so that a program whose documents never need it
// does not pay for loading and relocating it at start. It is the system's
// copy (found the way the dynamic linker finds its own), so its security
// updates reach us as they would through linking. Opened libraries stay
// loaded until the process ends.
//
// Thread-safety: open and symbol may be called from any thread.
#pragma once

#include <string>

#include "base/result.hpp"

namespace vl::base {

// Opens the library of that file name ("libcrypto.so.3"), or finds it
// already loaded; the error is the dynamic linker's message.
[[nodiscard]] Result<void*, std::string> open_system_library(const char* file_name);

// The address of a function or object of an opened library; the error
// names what is missing.
[[nodiscard]] Result<void*, std::string> library_symbol(void* library, const char* name);

}  // namespace vl::base
