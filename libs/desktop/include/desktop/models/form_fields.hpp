// What the field properties dialogs share about the document's fields.
#pragma once

#include <string>
#include <string_view>

namespace vl::desktop {

// "The field {name} no longer exists."
std::string missing_field_message(std::string_view name);

}  // namespace vl::desktop
