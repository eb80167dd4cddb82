// Field scripts and typed values of arbitrary text: every AF reader runs
// without a crash or hang, and each recognised description writes a script
// that reads back as the same description.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/af/button_script.hpp"
#include "forms/af/date_format.hpp"
#include "forms/af/descriptions.hpp"
#include "forms/af/evaluation.hpp"
#include "forms/af/number_format.hpp"

namespace {

using namespace vl::forms::af;

bool has_nan(const Range& range) {
  return (range.min && std::isnan(*range.min)) || (range.max && std::isnan(*range.max));
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto format = parse_format_script(text)) {
    const auto scripts = format_scripts(*format);
    check(scripts.has_value());
    const std::string& script = std::holds_alternative<formats::Mask>(*format) ? scripts->second : scripts->first;
    check(parse_format_script(script) == *format);
  }
  if (const auto range = parse_range_script(text); range && !has_nan(*range)) {
    check(parse_range_script(*range_script(*range)) == *range);
  }
  if (const auto calculation = parse_calculation_script(text)) {
    check(parse_calculation_script(*calculation_script(*calculation)) == *calculation);
  }
  (void)parse_button_script(text);

  // The first line as a pattern or mask, the rest as a typed value.
  const std::size_t newline = text.find('\n');
  const std::string_view pattern = text.substr(0, newline);
  const std::string_view value = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  if (const auto date = parse_date(value, pattern)) (void)format_date(*date, pattern);
  (void)format_value(formats::Mask{std::string(pattern)}, value);
  (void)format_value(formats::Number{std::string(pattern), true, 2, 0, 2}, value);
  (void)commit_value(formats::Date{std::string(pattern)}, "f", value);
  const ValueLookup lookup = [&](std::string_view name) { return std::vector<std::string>{std::string(name)}; };
  if (const auto number = eval_notation(text, lookup)) check(std::isfinite(*number));
  return 0;
}
