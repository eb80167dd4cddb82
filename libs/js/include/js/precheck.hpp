// The pre-check every script text passes before the engine parses it: its
// length and how deeply its brackets, unary operators and conditionals nest,
// which bound the parser's recursion. One pass over the bytes, no
// allocation unless it refuses.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::js {

// The refusal message when the text is too long or nested too deeply.
base::Status<std::string> precheck_script(std::string_view text);
// The same check of a document-level script a run evaluates first; its
// messages blame "a document script", not the script the run was for.
base::Status<std::string> precheck_document_script(std::string_view text);

// The length check, as a document script is stored: "the document script
// {name} is too long (…)", so that no later run fails on it.
base::Status<std::string> check_document_script_length(std::string_view name, std::string_view text);

}  // namespace vl::js
