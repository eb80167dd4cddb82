/*
 * Helpers for acting on files once they are chosen: whether the choice still belongs to the active
 * document, the files' contents, and the page position where an insertion starts.
 */
#include "desktop/file_choice.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/open_file.hpp"
#include "desktop/result_files.hpp"

namespace vl::desktop {

// A choice without a stamp is tied to no document and matches whatever is active, even nothing; a
// stamped one fails when no document is active.
bool same_document(const std::optional<DocStamp>& stamp, const std::optional<DocStamp>& active) {
  return !stamp || stamp == active;
}

namespace {

// A file's name for notices and edit labels; "fallback" without one.
std::string file_name(const std::filesystem::path& path, std::string_view fallback) {
  const std::string name = files::replace_unsafe_characters(base::utf8::lossy(path.filename().string()));
  return name.empty() ? std::string(fallback) : name;
}

}  // namespace

// All or nothing: the first unreadable file drops those already read and fills failure, which is
// otherwise left untouched.
std::optional<std::vector<PreparedFile>> read_prepared_files(const std::vector<std::filesystem::path>& paths,
                                                             std::string_view fallback, std::string& failure) {
  std::vector<PreparedFile> files;
  for (const std::filesystem::path& path : paths) {
    const std::string name = file_name(path, fallback);
    auto bytes = read_document_file(path.string());
    if (!bytes.ok()) {
      failure = i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}});
      return std::nullopt;
    }
    files.push_back({name, std::move(bytes).value()});
  }
  return files;
}

std::uint64_t insert_start(std::optional<std::uint64_t> insert_position, std::span<const std::uint64_t> acted_on,
                           std::uint64_t page_count) {
  std::uint64_t start = 0;
  if (insert_position) {
    start = *insert_position;
  } else if (!acted_on.empty()) {
    const std::uint64_t last = *std::ranges::max_element(acted_on);
    // Guards the addition, which would wrap to 0 and insert at the front.
    start = last == UINT64_MAX ? last : last + 1;
  }
  // With pages {2, 5} acted on, start is 6; a document of 4 pages brings it down to 4, the end.
  return std::min(start, page_count);
}

}  // namespace vl::desktop
