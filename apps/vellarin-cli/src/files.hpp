// Reading the file a command works on and writing the files it makes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::cli {

using FileBytes = platform::SharedBytes;

// The whole file, failing with "{path}: {error}" and the path as given;
// "-" is standard input, read to its end. Anything else but a regular file
// is refused at once, never read ("{path}: not a regular file"). `identity`,
// when given, is filled with the identity of the file read.
base::Result<FileBytes, std::string> read_input(const std::string& path, platform::FileIdentity* identity = nullptr);

// Replaces the file through a temporary file in its folder (synced, renamed
// over it, the folder synced), so that an output naming an input, or a
// failure part-way, never leaves a half-written file. Fails with
// "{path}: {error}", the path as given and the system's text. "-" writes
// to standard output instead (failing with "stdout: {error}"). `replaces`,
// for an output that is the file read, makes the write refuse a file that
// changed since ("{path} changed while it was being saved; nothing was
// written"), see staging::WriteChecks.
base::Status<std::string> write_output(const std::string& path, base::ByteSpan bytes,
                                       const platform::FileIdentity* replaces = nullptr);
// The same, the file being the parts one after the other.
base::Status<std::string> write_output(const std::string& path, std::span<const base::ByteSpan> parts,
                                       const platform::FileIdentity* replaces = nullptr);
// The same, the file's bytes written as fill makes them, never held whole.
base::Status<std::string> write_output_filled(const std::string& path, const platform::staging::FileFiller& fill);

// Whether the path is "-", standard input or output.
bool is_standard_stream(std::string_view path);

// Whether the output path names the file that was read (the same file
// through any name).
bool names_file(const std::string& path, const platform::FileIdentity& read);

}  // namespace vl::cli
