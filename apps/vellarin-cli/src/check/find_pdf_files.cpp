#include "check/find_pdf_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace vl::cli::check {
namespace {

namespace fs = std::filesystem;

bool has_pdf_extension(const fs::path& path) {
  const std::string ext = path.extension().string();  // ".pdf"; "" for ".pdf" alone
  if (ext.size() != 4) return false;
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower == ".pdf";
}

}  // namespace

std::vector<fs::path> find_pdf_files(std::span<const std::string> paths) {
  std::vector<fs::path> stack(paths.begin(), paths.end());
  // The paths named are at the bottom of the stack; what a walk adds lies
  // above them.
  const std::size_t named = stack.size();
  std::vector<fs::path> found;
  // Folders walked so far, by device and inode: links may reach one folder
  // by many names, or lead back to a folder above them.
  std::set<std::pair<dev_t, ino_t>> walked;
  while (!stack.empty()) {
    const bool was_named = stack.size() <= named;
    fs::path path = std::move(stack.back());
    stack.pop_back();
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
      if (!walked.emplace(info.st_dev, info.st_ino).second) continue;
      std::error_code ec;
      for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        stack.push_back(it->path());
      }
      continue;
    }
    if (has_pdf_extension(path) || (was_named && exists && !S_ISREG(info.st_mode))) found.push_back(std::move(path));
  }
  std::stable_sort(found.begin(), found.end());
  return found;
}

}  // namespace vl::cli::check
