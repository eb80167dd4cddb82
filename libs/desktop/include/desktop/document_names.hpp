// Names the program gives the files it makes from a document.
#pragma once

#include <string>
#include <string_view>

namespace vl::desktop {

// Whether the name ends in ".pdf" in any letter case (ASCII).
bool has_pdf_extension(std::string_view name);
// The document's name without a trailing ".pdf" in any letter case.
std::string_view base_name(std::string_view document_name);

// What a picture or text file is called once converted to PDF: its name
// with the text after the last full stop replaced by "pdf" (photo.jpg gives
// photo.pdf), or ".pdf" added to a name without one.
std::string converted_name(std::string_view input_name);

}  // namespace vl::desktop
