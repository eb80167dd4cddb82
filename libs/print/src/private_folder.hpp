// A new folder only its owner may enter, in the system's temporary folder,
// and files created there without following or replacing anything: what a
// print job leaves on disk (the decrypted document, rendered sheets) is
// not readable by other users, and no other user can plant a name first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::print::detail {

// $TMPDIR, else /tmp.
std::filesystem::path temporary_folder();

// mkdtemp of "{prefix}XXXXXX": mode 0700. The system's text on failure.
base::Result<std::filesystem::path, std::string> make_private_folder(std::string_view prefix);

enum class WriteFailure { Exists, Other };
struct WriteError {
  WriteFailure kind = WriteFailure::Other;
  std::string text;
};

// Creates path (O_EXCL | O_NOFOLLOW, mode 0600) and writes all the bytes.
base::Status<WriteError> write_new_file(const std::filesystem::path& path, base::ByteSpan bytes);

}  // namespace vl::print::detail
