// Reading the file a command works on.
#pragma once

#include <string>

#include "base/result.hpp"
#include "platform/whole_file.hpp"

namespace vl::cli {

using FileBytes = platform::SharedBytes;

// The whole file, failing with "{path}: {error}" and the path as given.
base::Result<FileBytes, std::string> read_input(const std::string& path);

}  // namespace vl::cli
