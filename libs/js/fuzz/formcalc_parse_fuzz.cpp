// FormCalc lexing and parsing of any bytes: no crash, and every refusal is
// a line message or the nesting limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "js/formcalc/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = vl::js::formcalc::parse_program(text);
  if (!parsed.ok() && !parsed.error().starts_with("line ") && parsed.error() != "the script is nested too deeply") {
    std::abort();
  }
  return 0;
}
