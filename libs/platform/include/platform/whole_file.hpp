// Reading a whole file into memory and writing one in place: the plain
// forms, for inputs and for outputs that need no temporary copy. Errors are
// the system's own text ("No such file or directory").
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"

namespace vl::platform {

using SharedBytes = base::SharedBytes;

// Regular files of at least this many bytes are mapped. A smaller one is
// read: mapping it, faulting its pages in, letting them go and unmapping it
// cost more system calls than one read, for a few pages.
inline constexpr std::size_t kSmallestMappedFile = std::size_t{64} << 10;

// The whole content, shared so that libraries take it without copying: a
// regular file of kSmallestMappedFile bytes or more mapped (see
// mapped_file.hpp for a file that changes while open), smaller files,
// pipes and devices read to their end.
base::Result<SharedBytes, std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes. What fails part-way
// stays written; use staging::replace_file where that matters.
base::Status<std::string> write_whole_file(const std::filesystem::path& path, base::ByteSpan bytes);

}  // namespace vl::platform
