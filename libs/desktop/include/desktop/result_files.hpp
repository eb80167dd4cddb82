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

// The character map of safe names: every control character (C0, DEL, C1)
// and each of " * / : < > ? \ | becomes "_"; all others stay.
std::string replace_unsafe_characters(std::string_view name);
// A typed or taken name as one file name any system takes, in this order:
// white space trimmed; a final ".pdf" (any letter case) cut; the character
// map above; at most 200 bytes, cut on a character boundary; white space
// trimmed again and trailing dots and spaces dropped; "_" before a device
// name (CON, PRN, AUX, NUL, also before a full stop, and COM1-9, LPT1-9).
// May be empty: the caller then uses its own fallback, such as "document".
std::string safe_base_name(std::string_view typed);
// A name taken from a document (an attachment's name, a title, a made
// file's name) as one file name a dialog may propose or a folder write may
// use: its last path component ("/" and "\" both separate) through
// safe_base_name, a final ".pdf" given back as it was written; "document"
// when nothing is left.
std::string proposed_file_name(std::string_view name);
// The name without a final ".pdf", else without a final ".PDF"; any other
// mix of letter case stays.
std::string strip_pdf_extension(std::string_view name);
// The document's name without its PDF extension; "document" without one.
std::string document_stem(const engine::Document* document);

// The file name a save proposes: the name as it is when it ends with
// ".pdf" (any letter case), else with ".pdf" added.
std::string save_as_name(std::string_view name);

// A bookmark title's character in a part's name: letters and digits of
// any script and space - _ . , ( ) stay, anything else becomes "_".
char32_t clean_title_char(char32_t c);
// The names of the parts of a split of the document whose stem is given:
// "{stem} - {title}.pdf" when a bookmark (the first in outline order)
// starts the part, else "{stem} (page {a}).pdf" or "{stem} (pages
// {a}-{b}).pdf", each made safe by safe_base_name; a name given before in
// the same split, compared without letter case, gets " (2)", " (3)" ...
// before ".pdf". A split that does not follow the bookmarks passes none.
std::vector<std::string> split_part_names(std::string_view stem, std::span<const engine::SplitPiece> pieces,
                                          std::span<const engine::BookmarkTarget> outline);

// The name the Extract dialog builds on: the typed one, made safe, when it
// is given and differs from the document's own (custom), else the
// document's stem made safe ("document" when nothing is left of it).
struct ExtractNaming {
  std::string base;
  bool custom = false;
};
ExtractNaming extract_naming(std::string_view typed, std::string_view document_stem);
// One file per page: "{base}.pdf" for a custom name and one page, else
// "{base} (page {p}).pdf" with the 1-based page.
std::string extract_page_name(const ExtractNaming& naming, std::size_t page_count, std::uint64_t page);
// All pages in one document: "{base}.pdf" for a custom name, else
// "{base} (extract).pdf".
std::string extract_document_name(const ExtractNaming& naming);

// Writes the files into the folder in their order, each under its own
// name made safe, never replacing anything there: a name the folder
// already holds, compared without letter case, gives "{stem} (2).pdf",
// "{stem} (3).pdf" ... instead. Notices: "Wrote 1 file to {dir}", "Wrote {n}
// files to {dir}"; the first failure stops with "Couldn't write {name}: {e}"
// when nothing was written, else "Wrote {k} of {n} files to {dir}; couldn't
// write {name}: {e}" (the files written before stay). The notice, how many
// were written and the names they took.
struct WriteOutcome {
  std::string notice;
  std::size_t written = 0;
  std::vector<std::string> names;
};
WriteOutcome write_files_to_folder(const std::filesystem::path& folder, std::span<const ResultFile> files);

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
