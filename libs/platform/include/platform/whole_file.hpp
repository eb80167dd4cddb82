// Reading a whole file into memory and writing one in place: the plain
// forms, for inputs and for outputs that need no temporary copy. Errors are
// the system's own text ("No such file or directory").
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::platform {

using SharedBytes = std::shared_ptr<const base::ByteVec>;

// The whole content, shared so that libraries take it without copying.
// Files that grow or shrink while read, pipes and devices are read to
// their end.
base::Result<SharedBytes, std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes. What fails part-way
// stays written; use staging::replace_file where that matters.
base::Status<std::string> write_whole_file(const std::filesystem::path& path, base::ByteSpan bytes);

}  // namespace vl::platform
