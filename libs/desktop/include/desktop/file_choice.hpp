// Files chosen in a file dialog or dropped on the window, before they reach
// a document: what a choice is for, the stamp that keeps an answer from
// landing in a document that changed meanwhile, and where inserted pages go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_bytes.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

// What a file dialog was opened for; handed back with its answer.
enum class FilePurpose : std::uint8_t {
  AddToCombine = 0,
  Insert = 1,
  ReplacePages = 2,
  RecognizeText = 3,
  CreatePdf = 4,
  WordList = 5,
  SignatureImage = 6,
  MarkSource = 7,  // a watermark's or background's PDF or image
  Open = 255,
};

// What a save dialog was opened for: a file of that document (the document
// itself, its print-ready PDF, its measurements).
struct SaveChoice {
  engine::DocumentId document = 0;
};

// A document as it was when a choice began: its id and change counter
// (none when the document was not found).
struct DocStamp {
  engine::DocumentId document = 0;
  std::optional<std::uint64_t> revision;
  bool operator==(const DocStamp&) const = default;
};

// Whether the active document (none when no tab is active) is still the
// stamped one, unchanged. No stamp always holds.
bool same_document(const std::optional<DocStamp>& stamp, const std::optional<DocStamp>& active);

// A file read for a choice or a drop.
struct PreparedFile {
  std::string name;
  engine::FileBytes bytes;
};

// Every file read, named by its file name ("fallback" without one), or
// none when one fails, with "Couldn't read {name}: {e}" as the failure.
std::optional<std::vector<PreparedFile>> read_prepared_files(const std::vector<std::filesystem::path>& paths,
                                                             std::string_view fallback, std::string& failure);

// The page index inserted files start at: the one-shot insert position, or
// one after the last acted-on page, or 0 without one; never past the end.
std::uint64_t insert_start(std::optional<std::uint64_t> insert_position, std::span<const std::uint64_t> acted_on,
                           std::uint64_t page_count);

}  // namespace vl::desktop
