/*
 * Writes bytes into a folder under the first free name, trying the plain name and then copies
 * numbered from 2. The look for taken names can be out of date by the time the file is made, so a
 * file_exists error from create_file also moves the loop to the next number, while other errors
 * end it.
 */
#include "platform/unique_file.hpp"

#include <unicode/uchar.h>

#include <system_error>

namespace vl::platform {

// The number goes before the last dot: "a.tar.gz" with 2 gives "a.tar (2).gz", and "notes" without
// a dot gives "notes (2)".
std::string numbered_name(std::string_view name, unsigned n) {
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  std::string numbered(stem);
  numbered += " (" + std::to_string(n) + ")";
  numbered += extension;
  return numbered;
}

bool plain_name_char(char32_t c) {
  switch (c) {
    case U' ':
    case U'-':
    case U'_':
    case U'.':
    case U',':
    case U'(':
    case U')': return true;
    default: break;
  }
  // Letters and numbers of any script pass by their Unicode properties; slashes, control
  // characters and other punctuation end up false.
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Links aren't followed, so a dangling one still takes its name. An error other than a missing
// entry also counts as taken, since the name can't be shown to be free.
bool path_taken(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  return std::filesystem::exists(status) || (ec && ec != std::errc::no_such_file_or_directory);
}

base::Result<std::string, FileError> write_unique(const std::filesystem::path& folder, std::string_view name,
                                                  base::ByteSpan bytes, staging::NameForm form,
                                                  const NameTaken& also_taken) {
  // Looks at the last dot: ".pdf" is refused, but ".a.pdf" passes because its last dot isn't the
  // first character.
  if (name.empty() || name.rfind('.') == 0) {
    return base::err(FileError{std::make_error_code(std::errc::invalid_argument), folder / std::string(name),
                               "a file name needs more than an extension"});
  }
  for (unsigned n = 1; n <= kLastCopyNumber; ++n) {
    std::string candidate = n == 1 ? std::string(name) : numbered_name(name, n);
    if ((also_taken && also_taken(candidate)) || path_taken(folder / candidate)) continue;
    auto written = staging::create_file(folder / candidate, bytes, form);
    if (written.ok()) return candidate;
    // Made by someone else meanwhile: the next number.
    if (written.error().code != std::errc::file_exists) return base::err(std::move(written).error());
  }
  return base::err(FileError{std::make_error_code(std::errc::file_exists), folder / std::string(name),
                             "every numbered name is taken: " + (folder / std::string(name)).string()});
}

}  // namespace vl::platform
