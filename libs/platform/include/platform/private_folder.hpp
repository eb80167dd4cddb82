// Folders only their owner may enter, and files created in them without
// following or replacing anything: what the program leaves on disk (the
// user's settings and recovery copies, a print job's decrypted document
// and rendered sheets) is not readable by other users, and no other user
// can plant a name first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::platform {

// $TMPDIR, else /tmp.
std::filesystem::path temporary_folder();

// mkdtemp of "{prefix}XXXXXX" in temporary_folder(): mode 0700. The
// system's text on failure.
base::Result<std::filesystem::path, std::string> make_private_folder(std::string_view prefix);

// Creates the folder and its missing parents; the folder itself becomes
// mode 0700 (an existing one of ours is tightened). Refused: a symbolic
// link, something that is no folder, a folder of another user.
// "{folder}: {reason}" on failure.
base::Status<std::string> ensure_private_folder(const std::filesystem::path& folder);

enum class WriteFailure { Exists, Other };
struct WriteError {
  WriteFailure kind = WriteFailure::Other;
  std::string text;
};

// Creates path (O_EXCL | O_NOFOLLOW, mode 0600) and writes all the bytes;
// a file left half written is removed.
base::Status<WriteError> write_new_file(const std::filesystem::path& path, base::ByteSpan bytes);

}  // namespace vl::platform
