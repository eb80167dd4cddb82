// Writing a script's colour change into a field.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/scripting.hpp"

namespace vl::forms::scripting {

// The fill as /MK /BG and the text colour as the /DA colour operator, with
// a new appearance; a colour that is none, or a field that refuses the
// change (a locked one), is named in the document's warnings instead.
base::Status<Error> apply_colours(cos::Document& document, const Field& field, const FieldChange& change);

}  // namespace vl::forms::scripting
