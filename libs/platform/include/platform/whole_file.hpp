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
#include "platform/file_identity.hpp"
#include "platform/file_root.hpp"

namespace vl::platform {

using SharedBytes = base::SharedBytes;

// Regular files of at least this many bytes are mapped. A smaller one is
// read: mapping it, faulting its pages in, letting them go and unmapping it
// cost more system calls than one read, for a few pages.
inline constexpr std::size_t kSmallestMappedFile = std::size_t{64} << 10;

struct ReadOptions {
  // Anything but a regular file (a pipe, a device, a folder) is refused at
  // once with "not a regular file", found without waiting for a writer and
  // never read: for the files a user or a tool names.
  bool regular_only = false;
  // Beneath this folder, else beneath the process's root when one is set
  // (file_root.hpp): the path's links are followed only as far as they stay
  // inside it, and the file is opened from the root without following any.
  const FileRoot* root = nullptr;
  // Filled with the identity of the file read, for a later save over it.
  FileIdentity* identity = nullptr;
};

// The whole content, shared so that libraries take it without copying: a
// regular file of kSmallestMappedFile bytes or more mapped (see
// mapped_file.hpp for a file that changes while open), smaller files,
// pipes and devices read to their end.
base::Result<SharedBytes, std::string> read_whole_file(const std::filesystem::path& path,
                                                       const ReadOptions& options = {});

// Creates or truncates the file and writes the bytes. What fails part-way
// stays written; use staging::replace_file where that matters. Beneath the
// process's root when one is set.
base::Status<std::string> write_whole_file(const std::filesystem::path& path, base::ByteSpan bytes);

// Makes the folder and its missing parents; beneath the root as
// ReadOptions::root says, each folder made from the one before it.
base::Status<FileError> make_folders(const std::filesystem::path& folder, const FileRoot* root = nullptr);

// Removes a file, a link (never what it names) or an empty folder; beneath
// the root as ReadOptions::root says. Nothing there is no failure.
base::Status<FileError> remove_entry(const std::filesystem::path& path, const FileRoot* root = nullptr);

}  // namespace vl::platform
