// Path helpers shared by the tools that write files: names made safe for a
// folder, names that do not overwrite, and lexical normalisation for the
// root confinement.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.hpp"

namespace vl::automation {

// The folder joined with a file name made from name: every character that
// is neither a Unicode letter or digit nor one of space - _ . , ( ) becomes
// "_"; an empty name, or one made only of full stops, gets "_" in front.
std::filesystem::path output_path_in(const std::filesystem::path& folder, std::string_view name);

// The folder joined with a file name made from a document's name: only
// "/", ":", "\" and control characters (C0, DEL and C1) become "_", so the
// name stays as the user wrote it; an empty name, or one made only of full
// stops, gets "_" in front.
std::filesystem::path safe_file_name(const std::filesystem::path& folder, std::string_view name);

// "{stem}.pdf" in the folder (through safe_file_name) when nothing of that
// name exists, else the first free "{stem} ({n}).pdf" for n = 2..9999. A
// dangling link counts as taken. None when all 9,999 names are taken, so a
// caller never writes over an existing file.
std::optional<std::filesystem::path> unique_pdf_path(const std::filesystem::path& folder, std::string_view stem);

// Where a file named name goes in the folder without overwriting anything:
// output_path_in(folder, name) when nothing is there, else unique_pdf_path
// with the name's stem ("document" when it has none). When every name is
// taken, fails with the "{stem}.pdf" path, which messages name.
base::Result<std::filesystem::path, std::filesystem::path> free_pdf_path(const std::filesystem::path& folder,
                                                                         std::string_view name);

// Lexical normalisation without touching the file system: the root stays,
// "." is dropped, ".." removes the previous plain name; a ".." with nothing
// to remove gives none.
std::optional<std::filesystem::path> normalize_path(const std::filesystem::path& path);

}  // namespace vl::automation
