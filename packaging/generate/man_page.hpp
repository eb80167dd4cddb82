// Man pages in roff, filled in from the usage entries: a page's template
// holds the prose, and its @FIELD@ lines are replaced by what the program's
// own usage text says.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "completions.hpp"
#include "usage_entries.hpp"

namespace vl::packaging {

// Text as roff: hyphens as \-, backslashes as \e, characters past ASCII as
// \[uXXXX], a control character opening the text guarded by \&, and words
// that start with a hyphen kept from being hyphenated.
std::string roff_text(std::string_view text);

// One tagged paragraph a command, the program and command word in bold.
std::string commands_roff(const std::vector<CommandEntry>& entries, std::string_view program);
// One tagged paragraph a tool: its name and arguments, then its title.
std::string tools_roff(const std::vector<ToolArguments>& tools);
// One tagged paragraph an option, its name in bold and its value in italics.
std::string options_roff(const std::vector<OptionEntry>& options);

// The template with every line that is exactly "@NAME@" replaced by the
// field's text, and "@NAME@" inside other lines by the same; fields are
// given as (NAME, text).
std::string fill_template(std::string_view page, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace vl::packaging
