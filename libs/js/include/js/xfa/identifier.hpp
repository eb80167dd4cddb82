// Which form node names can be globals of a script.
#pragma once

#include <string_view>

namespace vl::js::xfa {

// An ASCII identifier that is not one of a few words scripts use.
bool is_script_identifier(std::string_view text);

}  // namespace vl::js::xfa
