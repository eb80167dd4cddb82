// Texts cut after a number of characters (Unicode scalar values): message
// and console texts of script runs, shared by the script host, the XFA
// runner and the FormCalc interpreter.
#pragma once

#include <cstddef>
#include <string>

namespace vl::js::detail {

// Cuts the text after that many characters; true when it was longer.
bool cut_after(std::string& text, std::size_t max_chars);
// Text cut after that many characters, with "…" after it when cut.
std::string cut_text(std::string text, std::size_t max_chars, bool& cut);

}  // namespace vl::js::detail
