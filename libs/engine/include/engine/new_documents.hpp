// What the operations that make new documents from whole documents take
// and give: combining files, splitting a session into pieces. None of them
// changes a session or writes a file; each returns the bytes of full
// rewrites (see Engine::combine, split, extract_pages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/session.hpp"

namespace vl::engine {

// One file to combine: its display name (shown in errors, titling its
// bookmark), its bytes and the pages wanted as a user types them ("1-3, 7";
// none or only white space: every page).
struct DocumentInput {
  std::string name;
  FileBytes bytes;
  std::optional<std::string> pages;
};

// A combined file: its bytes (none when they went to a sink) and how many
// of the files read were protected. The combined file is a new document
// with no password, whatever its inputs had.
struct CombinedFile {
  FileBytes bytes;
  std::size_t unlocked = 0;
};

// "{n} protected files were unlocked; the combined file has no password"
// (one file in the singular); none when no input was protected.
std::optional<std::string> unlocked_notice(std::size_t unlocked);

// What an input file is, by its content first and then its name.
enum class InputKind { Pdf = 0, Image = 1, Text = 2 };

// A new document of text: its bytes, and what the reader should know, such
// as characters that could not be shown.
struct NewText {
  FileBytes bytes;
  std::vector<std::string> warnings;
};

// An input made into a PDF: its kind, the PDF's bytes (a PDF input's own
// bytes, unchanged) and the warnings of making it.
struct ConvertedInput {
  InputKind kind = InputKind::Pdf;
  FileBytes bytes;
  std::vector<std::string> warnings;
};

// How to cut a document: a new piece every `pages` pages (0 counts as 1),
// or a new piece before each listed 0-based page (0 and pages past the end
// are ignored, so no piece is ever empty).
struct SplitEvery {
  std::uint64_t pages = 1;
};
struct SplitBefore {
  std::vector<std::uint64_t> pages;
};
using SplitPlan = std::variant<SplitEvery, SplitBefore>;

// One piece of a split: its first and last page (1-based, inclusive) and
// the bytes of the new document.
struct SplitPiece {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  FileBytes bytes;
};

}  // namespace vl::engine
