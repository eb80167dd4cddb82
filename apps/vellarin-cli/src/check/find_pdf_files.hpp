// The files the check runner tests: the PDF files named, and those found in
// the folders named, at any depth.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vl::cli::check {

// Folders are walked (links followed, each folder once, so a link that
// leads back up never loops); anything else is kept when its extension is
// "pdf" in any case, whether it exists or not, and so is anything named
// that is neither a regular file nor a folder (/dev/zero, a pipe), so that
// it is reported rather than passed over. Sorted by path, component by
// component; a file named twice is kept twice. Folders that cannot be
// listed are skipped silently.
std::vector<std::filesystem::path> find_pdf_files(std::span<const std::string> paths);

}  // namespace vl::cli::check
