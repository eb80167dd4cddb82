// The folder of the running program, read from /proc/self/exe: files
// installed with the program are found relative to it, wherever the
// package put it.
//
// Thread-safety: safe on any thread (reads the file system).
#pragma once

#include <filesystem>
#include <optional>

namespace vl::base {

// The running program's folder; none when /proc is not mounted.
std::optional<std::filesystem::path> program_folder();

}  // namespace vl::base
