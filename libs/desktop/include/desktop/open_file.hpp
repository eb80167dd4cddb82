// Reading a document file from disk before it is opened.
#pragma once

#include <string>

#include "base/result.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

// Reads a document file: regular files only, within the size limit.
base::Result<engine::FileBytes, std::string> read_document_file(const std::string& path);

}  // namespace vl::desktop
