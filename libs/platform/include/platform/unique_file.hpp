// Files written beside others without replacing any: the numbered names
// "{stem} (2).pdf", "{stem} (3).pdf" ..., the write that takes the first
// free one, and the characters a made file name keeps as they are.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "platform/file_error.hpp"
#include "platform/staging.hpp"

namespace vl::platform {

// Numbers tried after the name itself: 2 to this.
inline constexpr unsigned kLastCopyNumber = 9999;

// "{stem} ({n}){extension}", the extension being the name from its last
// full stop ("report (2).pdf"); a name without one ends in " ({n})".
std::string numbered_name(std::string_view name, unsigned n);

// Letters and digits of any script (Unicode's Alphabetic property and the
// three numeric categories) and the seven characters space - _ . , ( ).
bool plain_name_char(char32_t c);

// Whether anything has this path: a file, a folder, a link even to nowhere,
// or an entry whose state cannot be read.
bool path_taken(const std::filesystem::path& path);

// Writes bytes into the folder as name or, when that is taken, as the first
// free numbered_name(name, n) for n = 2 ... kLastCopyNumber. A name is taken
// when path_taken says so or also_taken does (names compared without letter
// case, say); one that appears while the file is written is never replaced
// either (staging::create_file). Gives the name written, the first error
// other than a taken name, or an already-exists error when every name is
// taken. A name without a stem (empty, or ".pdf") is refused.
using NameTaken = std::function<bool(std::string_view name)>;
base::Result<std::string, FileError> write_unique(const std::filesystem::path& folder, std::string_view name,
                                                  base::ByteSpan bytes, staging::NameForm form,
                                                  const NameTaken& also_taken = {});

}  // namespace vl::platform
