// The PDFs of a folder that is added to the combine list whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vl::desktop {

// More are not listed: a folder is added in one frame.
constexpr std::size_t kMaxFolderPdfs = 1000;
// How far below the folder its subfolders are searched.
constexpr int kMaxFolderDepth = 16;

struct FolderPdfs {
  std::vector<std::filesystem::path> files;  // sorted by path
  bool cut = false;                          // more were there than listed
};

// The regular files ending in .pdf (any letter case) in the folder and,
// with subfolders, in the folders below it, skipping hidden ones (a name
// that starts with a full stop). Folders that cannot be read are skipped.
FolderPdfs list_folder_pdfs(const std::filesystem::path& folder, bool subfolders);

}  // namespace vl::desktop
