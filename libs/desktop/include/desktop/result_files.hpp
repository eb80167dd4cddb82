// Files an operation made for the user (the parts of a split, extracted
// pages): how they are named and how they are written into a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace vl::desktop::files {

// A made file: its name in the chosen folder and its bytes.
struct ResultFile {
  std::string name;
  engine::FileBytes bytes;
};

// A typed or made name as one file name any system takes: characters no
// Windows name may hold (path separators among them) and control
// characters become "_", at most 200 characters, no trailing dots or
// spaces, "_" before a device name (CON, PRN, AUX, NUL, COM1, LPT1 ...).
std::string safe_file_name(std::string_view name);
// The display name without a trailing ".pdf" (any letter case).
std::string base_name(std::string_view display_name);

// The file name a save proposes: the name as it is when it ends with
// ".pdf" (any letter case), else with ".pdf" added.
std::string save_as_name(std::string_view name);

// The names of the parts of a split of the document named base:
// "{base} (pages {a}-{b}).pdf", "{base} (page {a}).pdf", or
// "{base} - {title}.pdf" when a bookmark starts the part; a name given
// before in the same split gets " (2)", " (3)" ... before ".pdf".
std::vector<std::string> split_part_names(std::string_view base, std::span<const engine::SplitPiece> pieces,
                                          std::span<const engine::BookmarkTarget> outline);

// The name the Extract dialog builds on: the typed one, made safe, when it
// is given and differs from the document's own (custom), else the
// document's.
struct ExtractNaming {
  std::string base;
  bool custom = false;
};
ExtractNaming extract_naming(std::string_view typed, std::string_view document_base);
// One file per page: "{base}.pdf" for a custom name and one page, else
// "{base} (page {p}).pdf" with the 1-based page.
std::string extract_page_name(const ExtractNaming& naming, std::size_t page_count, std::uint64_t page);
// All pages in one document: "{base}.pdf" for a custom name, else
// "{document base} (extract).pdf".
std::string extract_document_name(const ExtractNaming& naming, std::string_view document_base);

// Writes the files into the folder in their order, each replacing what had
// its name; the first failure stops ("Couldn't write {name}: {e}", files
// written before stay). The notice to show either way, and how many were
// written.
struct WriteOutcome {
  std::string notice;
  std::size_t written = 0;
};
WriteOutcome write_results(const std::filesystem::path& folder, std::span<const ResultFile> files);

}  // namespace vl::desktop::files

namespace vl::desktop {

// Made files waiting for the folder they go to. An extraction that
// deletes its pages afterwards names them and the document as it was.
struct FolderRequest {
  std::string title;
  std::vector<files::ResultFile> files;
  struct Deletion {
    engine::DocumentId doc = 0;
    std::uint64_t revision = 0;
    engine::PageList pages;
  };
  std::optional<Deletion> deletion;
};

}  // namespace vl::desktop
