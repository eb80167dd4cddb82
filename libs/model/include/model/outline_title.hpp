// The text of a bookmark's /Title, for the inspection and for outline editing.
#pragma once

#include <string>

#include "cos/object.hpp"

namespace vl::model {

// The title as the file writes it: a text string decoded, a name as UTF-8,
// NUL characters dropped (they end C strings and show as nothing); empty for
// any other kind. value is the /Title with references already followed.
std::string outline_title(const cos::Object& value);

}  // namespace vl::model
