/*
 * Walks a folder tree entry by entry, keeps the paths of its PDFs until the walk ends, fails or
 * reaches the cap, then sorts what it kept.
 */
#include "folder_pdfs.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace vl::desktop {

FolderPdfs list_folder_pdfs(const std::filesystem::path& folder, bool subfolders) {
  namespace fs = std::filesystem;
  FolderPdfs found;
  std::error_code error;
  // Links to folders are not followed, so a link back up cannot loop.
  fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    if (entry.is_directory(kind)) {
      // Depth is 0 for entries directly in the folder, so a subfolder at depth 15 is entered and
      // one at 16 is not.
      if (!subfolders || name.starts_with('.') || entries.depth() >= kMaxFolderDepth) {
        entries.disable_recursion_pending();
      }
      continue;
    }
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file(kind) || !base::equals_ignoring_ascii_case(extension, ".pdf")) continue;
    // Tested before adding, so 1000 PDFs leave cut false and one more sets it.
    if (found.files.size() == kMaxFolderPdfs) {
      found.cut = true;
      break;
    }
    found.files.push_back(entry.path());
  }
  std::sort(found.files.begin(), found.files.end());
  return found;
}

}  // namespace vl::desktop
