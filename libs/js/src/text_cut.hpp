// Message and console texts of script runs are cut to a number of
// characters; shared by the script host and the FormCalc interpreter.
#pragma once

#include <cstddef>
#include <string>

namespace vl::js::detail {

// Text cut after that many characters, with "…" after it when cut.
std::string cut_text(std::string text, std::size_t max_chars, bool& cut);

}  // namespace vl::js::detail
