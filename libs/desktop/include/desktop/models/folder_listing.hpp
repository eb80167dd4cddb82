// The newest PDFs of one pinned folder, as the Home view lists them: the
// folder's own entries only (no subfolders, links not followed), newest
// first, at most 100 kept of the first 20,000 entries read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop::folders_ui {

inline constexpr std::size_t kMaxEntriesRead = 20'000;
inline constexpr std::size_t kMaxPdfsKept = 100;

struct PdfEntry {
  std::string name{};
  std::string path{};
  std::uint64_t size = 0;
  // Nanoseconds since 1970 (UTC); none when it could not be read.
  std::optional<std::int64_t> modified{};
  bool operator==(const PdfEntry&) const = default;
};

struct FolderListing {
  std::string folder{};
  std::vector<PdfEntry> files{};  // newest first
  std::size_t total = 0;          // PDFs found, before the cut to kMaxPdfsKept
  bool unavailable = false;       // not a folder that could be read
  bool operator==(const FolderListing&) const = default;
};

// The extension (without the dot) names a PDF: "pdf" in any letter case.
bool is_pdf_name(std::string_view extension);
// Sorts newest first; those without a time after those with one; equal
// times by name.
bool newest_first(const PdfEntry& a, const PdfEntry& b);

// Reads the folder's entries. The path itself must be a folder: one that
// is now a link, a pipe or a device counts as unavailable and is never
// opened, so the scan cannot be sent elsewhere or stall on a pipe. Within
// it, entries are looked at as they are (a link to a PDF is not a PDF).
FolderListing scan_folder(const std::string& folder);

}  // namespace vl::desktop::folders_ui
