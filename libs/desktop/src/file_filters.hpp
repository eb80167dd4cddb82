// The file types each kind of file choice offers in the system's dialog.
#pragma once

#include <vector>

#include "desktop/file_choice.hpp"
#include "platform/file_dialog.hpp"

namespace vl::desktop {

// In order; the dialog starts with the first. Names are translated except
// "PDF".
std::vector<platform::file_dialog::Filter> file_filters(FilePurpose purpose);

}  // namespace vl::desktop
