// Applying a property change to a field and its widgets.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field_props.hpp"

namespace vl::forms::author {

// Checks the whole change first (a refusal writes nothing), writes it and
// redraws the field; the field's full name afterwards.
base::Result<std::string, Error> apply_field_props(cos::Document& document, std::string_view name,
                                                   const FieldProps& props);

}  // namespace vl::forms::author
