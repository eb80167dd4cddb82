// Reading the file a command works on, and writing its outputs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::cli {

using FileBytes = std::shared_ptr<const base::ByteVec>;

// The whole file, shared so the libraries take it without copying; fails
// with the system's error text alone.
base::Result<FileBytes, std::string> read_file(const std::filesystem::path& path);

// read_file, failing with "{path}: {error}" and the path as given.
base::Result<FileBytes, std::string> read_input(const std::string& path);

// Creates or truncates the file and writes the bytes; fails with the
// system's error text alone. A plain write: what fails part-way stays.
base::Status<std::string> write_file(const std::string& path, base::ByteSpan bytes);

}  // namespace vl::cli
