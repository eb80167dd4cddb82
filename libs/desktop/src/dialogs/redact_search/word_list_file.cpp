/*
 * Turns the bytes of a text file into one string of word-list entries separated by line feeds.
 * read_word_list checks the size, reads the file and checks the size again, then passes the bytes
 * to word_list_text, which picks a decoder from the leading bytes. The decoded text is split by
 * word_list_entries and joined again. Failures come back as translated notices in the error half
 * of the result.
 */
#include "word_list_file.hpp"

#include <system_error>
#include <vector>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/redaction_marks.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop::redact_ui {
namespace {

std::string utf16_text(base::ByteSpan bytes, bool big_endian) {
  std::vector<std::uint16_t> units;
  units.reserve(bytes.size() / 2);
  // An odd last byte is dropped: 5 bytes give two units, from offsets 0-1 and 2-3.
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<std::uint16_t>(bytes[at]);
    const auto second = static_cast<std::uint16_t>(bytes[at + 1]);
    // The bytes 0x00 0x41 give 0x0041 when big-endian and 0x4100 when little-endian.
    units.push_back(big_endian ? static_cast<std::uint16_t>(first << 8 | second)
                               : static_cast<std::uint16_t>(second << 8 | first));
  }
  return base::utf8::from_utf16(units);
}

}  // namespace

std::string word_list_text(base::ByteSpan bytes) {
  const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    // Keeps the indexing below in range for files shorter than the mark, empty ones included.
    if (bytes.size() < mark.size()) return false;
    std::size_t at = 0;
    for (const std::uint8_t b : mark) {
      if (static_cast<std::uint8_t>(bytes[at++]) != b) return false;
    }
    return true;
  };
  // The mark is cut off before decoding, or it would become part of the first entry.
  if (starts({0xEF, 0xBB, 0xBF})) return base::utf8::lossy(bytes.subspan(3));
  if (starts({0xFF, 0xFE})) return utf16_text(bytes.subspan(2), false);
  if (starts({0xFE, 0xFF})) return utf16_text(bytes.subspan(2), true);
  return base::utf8::lossy(bytes);
}

base::Result<std::string, std::string> read_word_list(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A failed size query is passed over here; the read below then decides, and its error is the one
  // shown.
  if (!error && size > kMaxWordListBytes) {
    return base::err(i18n::fill(i18n::tr("{name} is too large for a word list (at most 1 MB)."), {{"name", name}}));
  }
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) {
    return base::err(i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}}));
  }
  // Checked again on what was read: the file may have grown meanwhile.
  if (bytes.value()->size() > kMaxWordListBytes) {
    return base::err(i18n::fill(i18n::tr("{name} is too large for a word list (at most 1 MB)."), {{"name", name}}));
  }
  std::string joined;
  for (const std::string& entry : word_list_entries(word_list_text(bytes.value()->span()))) {
    // The separator goes in only once there is text before it, so the result has no trailing line
    // feed. No entries give an empty string, not an error.
    if (!joined.empty()) joined += '\n';
    joined += entry;
  }
  return joined;
}

}  // namespace vl::desktop::redact_ui
