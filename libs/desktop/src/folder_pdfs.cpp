#include "folder_pdfs.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"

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
      if (!subfolders || name.starts_with('.') || entries.depth() >= kMaxFolderDepth) {
        entries.disable_recursion_pending();
      }
      continue;
    }
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file(kind) || !base::equals_ignoring_ascii_case(extension, ".pdf")) continue;
    if (found.files.size() == kMaxFolderPdfs) {
      found.cut = true;
      break;
    }
    found.files.push_back(entry.path());
  }
  std::sort(found.files.begin(), found.files.end());
  return found;
}

void App::open_folder_pdfs(const std::filesystem::path& folder, bool subfolders) {
  const FolderPdfs found = list_folder_pdfs(folder, subfolders);
  std::string label = folder.filename().string();
  if (label.empty()) label = folder.string();
  if (found.files.empty()) {
    open_combine();
    return set_notice(i18n::fill(i18n::tr("No PDFs found in {folder}"), {{"folder", label}}));
  }
  std::vector<std::string> paths;
  for (const std::filesystem::path& file : found.files) paths.push_back(file.string());
  add_paths_to_combine(paths);
  if (found.cut) {
    set_notice(i18n::fill(i18n::tr("Added the first {n} PDFs in {folder}"),
                          {{"n", std::to_string(kMaxFolderPdfs)}, {"folder", label}}));
  }
}

}  // namespace vl::desktop
