// The accessibility check's quick fixes: the undoable edit that makes a
// rule pass, for the three rules that have one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "a11y/rules.hpp"
#include "base/result.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"

namespace vl::engine {

// Primary language (the text is the language), title (the text, else the
// Title entry, else the display name without ".pdf") and tab order; any
// other rule fails with "\"{rule name}\" has no automatic fix".
base::Result<Edit, std::string> a11y_fix_edit(const Document& session, a11y::Rule rule,
                                              std::optional<std::string_view> text);

}  // namespace vl::engine
