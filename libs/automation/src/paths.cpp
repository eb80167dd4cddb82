/*
 * Turns free-form names into paths within a folder, finds one that is not yet taken, and resolves
 * dots in paths. Names pass through file_name_from, which replaces the characters that one of two
 * rules refuses. free_pdf_path tries the given name first, then lets unique_pdf_path number it.
 * normalize_path stands apart and works on the text of a path alone, so symbolic links are not
 * followed.
 */
#include "automation/paths.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "base/utf8.hpp"
#include "platform/unique_file.hpp"

namespace vl::automation {
namespace {

// Characters that would split the name into folders, or that no one could
// type back.
bool kept_in_document_name(char32_t c) {
  // The number tests drop the control characters up to 0x1F and those from 0x7F to 0x9F; é, at
  // 0xE9, stays.
  return c != U'/' && c != U':' && c != U'\\' && c > 0x1F && (c < 0x7F || c > 0x9F);
}

// Every character the predicate refuses becomes "_"; a name left empty or
// made only of full stops gets "_" in front, so it never names the folder
// itself or its parent.
std::string file_name_from(std::string_view name, bool (*kept)(char32_t)) {
  std::string safe;
  // No step in the loop header: next_char moves the position past the character it reads.
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = base::utf8::next_char(name, at);
    if (kept(c)) {
      base::utf8::append(safe, c);
    } else {
      safe += '_';
    }
  }
  // The search also finds nothing in an empty string, so "" becomes "_" and ".." becomes "_..".
  if (safe.find_first_not_of('.') == std::string::npos) safe.insert(0, "_");
  return safe;
}

}  // namespace

std::filesystem::path output_path_in(const std::filesystem::path& folder, std::string_view name) {
  return folder / file_name_from(name, platform::plain_name_char);
}

std::filesystem::path safe_file_name(const std::filesystem::path& folder, std::string_view name) {
  return folder / file_name_from(name, kept_in_document_name);
}

std::optional<std::filesystem::path> unique_pdf_path(const std::filesystem::path& folder, std::string_view stem) {
  const std::string name = std::string(stem) + ".pdf";
  std::filesystem::path candidate = safe_file_name(folder, name);
  // Numbering starts at 2 because the plain name counts as the first copy. Past the last allowed
  // number the search gives up with none.
  for (unsigned n = 2; platform::path_taken(candidate); ++n) {
    if (n > platform::kLastCopyNumber) return std::nullopt;
    candidate = safe_file_name(folder, platform::numbered_name(name, n));
  }
  return candidate;
}

base::Result<std::filesystem::path, std::filesystem::path> free_pdf_path(const std::filesystem::path& folder,
                                                                         std::string_view name) {
  std::filesystem::path first = output_path_in(folder, name);
  if (!platform::path_taken(first)) return first;
  // The first try keeps the name's own extension, but the numbered ones end in .pdf: a taken
  // "report.txt" goes on as "report.pdf".
  std::string stem = std::filesystem::path(std::string(name)).stem().string();
  if (stem.empty()) stem = "document";
  if (auto free = unique_pdf_path(folder, stem)) return std::move(*free);
  // The error value is itself a path, the unnumbered candidate.
  return base::err(safe_file_name(folder, stem + ".pdf"));
}

std::optional<std::filesystem::path> normalize_path(const std::filesystem::path& path) {
  std::filesystem::path out = path.root_path();
  std::vector<std::filesystem::path> names;
  for (const auto& part : path.relative_path()) {
    // A trailing slash yields an empty part, which is skipped like a single dot.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // "a/../b" gives "b", while "../b" or "a/../../b" would climb above the start and gives
      // none.
      if (names.empty()) return std::nullopt;
      names.pop_back();
      continue;
    }
    names.push_back(part);
  }
  for (const auto& name : names) out /= name;
  return out;
}

}  // namespace vl::automation
