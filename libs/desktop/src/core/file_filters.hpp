// The file types each kind of file choice offers in the system's dialog.
#pragma once

#include <filesystem>
#include <vector>

#include "desktop/core/pickers.hpp"
#include "desktop/file_choice.hpp"

namespace vl::desktop {

// "PDF": pdf; the name is never translated.
FileFilter pdf_filter();
// "CSV": csv.
FileFilter csv_filter();
// "Images": the ten picture types a page can show (name translated).
FileFilter images_filter();

// For the files chosen for a purpose, in order; the dialog starts with the
// first. Names are translated except "PDF".
std::vector<FileFilter> file_filters(FilePurpose purpose);

// Whether the file's extension, in any letter case, is one a filter lists.
bool listed_by(const std::vector<FileFilter>& filters, const std::filesystem::path& file);

}  // namespace vl::desktop
