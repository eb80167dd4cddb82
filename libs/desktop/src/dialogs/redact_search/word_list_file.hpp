// A word list read from a text file for "Find text and redact": at most
// 1 MiB, its encoding told by a byte-order mark, else UTF-8 with
// ill-formed bytes replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::desktop::redact_ui {

inline constexpr std::uintmax_t kMaxWordListBytes = 1024 * 1024;

// The bytes as UTF-8 text.
std::string word_list_text(base::ByteSpan bytes);
// The kept entries joined by line feeds; the notice as the error (a file
// too large, one that cannot be read).
base::Result<std::string, std::string> read_word_list(const std::filesystem::path& path);

}  // namespace vl::desktop::redact_ui
