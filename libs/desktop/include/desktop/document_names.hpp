// Names the program gives the files it makes from a document.
#pragma once

#include <string_view>

namespace vl::desktop {

// The document's name without a trailing ".pdf" in any letter case.
std::string_view base_name(std::string_view document_name);

}  // namespace vl::desktop
