// Reading a document file from disk before it is opened.
#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"
#include "desktop/core/on_disk.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

// Reads a document file: regular files only, within the size limit.
base::Result<engine::FileBytes, std::string> read_document_file(const std::string& path);
// The same, with the stamp of the file the bytes were read from.
struct StampedBytes {
  engine::FileBytes bytes;
  DiskStamp stamp;
};
base::Result<StampedBytes, std::string> read_stamped_document_file(const std::string& path);
// Why that file would not be read so, told without reading it: not a
// regular file (a folder, a FIFO, a device), or over the size limit; none
// when it would be, or when it can't be looked at (reading it says why).
std::optional<std::string> document_file_problem(const std::string& path);

}  // namespace vl::desktop
