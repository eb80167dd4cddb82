// FormCalc source text to its syntax tree, or the first lexer or parser
// message.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "js/formcalc/syntax.hpp"

namespace vl::js::formcalc {

base::Result<Block, std::string> parse_program(std::string_view source);

}  // namespace vl::js::formcalc
