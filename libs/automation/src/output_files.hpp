// Writing the files tools produce and reading the files they take, with the
// messages every tool gives for them: "{path}: {error}".
#pragma once

#include <filesystem>
#include <string>

#include "automation/session.hpp"
#include "automation/tool_error.hpp"
#include "base/bytes.hpp"
#include "base/result.hpp"
#include "engine/engine.hpp"
#include "platform/file_error.hpp"

namespace vl::automation {

// Failed "{path}: {error}" with the path as text.
ToolError path_error(const std::filesystem::path& path, std::string_view error);
// A file error as "{path}: {reason}" for the path it concerns.
ToolError file_error(const platform::FileError& error);

// Writes through a temporary file created beside the target, synced and
// renamed over it, so a reader sees the old file or the whole new one and a
// failure leaves the target untouched. Missing folders are created first.
// A folder as target fails with "{path}: is a folder, not a file", a path
// without a file name with "{path}: not a file path".
base::Status<ToolError> write_output_file(const std::filesystem::path& path, base::ByteSpan bytes);

// The whole file, shared; Failed "{path}: {error}".
ToolRead<engine::FileBytes> read_input_file(const std::filesystem::path& path);

}  // namespace vl::automation
