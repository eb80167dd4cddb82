/*
 * Fits the form library's AF functions to the signatures the script host expects and registers
 * them as one table. Each wrapper parses the script call it is given and passes the result on to
 * the native evaluation.
 */
#include "form_rules.hpp"

#include "forms/af/date_format.hpp"
#include "forms/af/descriptions.hpp"
#include "forms/af/evaluation.hpp"
#include "forms/af/number_format.hpp"
#include "js/form_rules.hpp"

namespace vl::engine::detail {

namespace {

// Nothing means the call is not a format script that the parser recognises.
std::optional<std::string> format_value(std::string_view call, std::string_view value) {
  const auto format = forms::af::parse_format_script(call);
  if (!format) return std::nullopt;
  return forms::af::format_value(*format, value);
}

// Without a recognised format the text is accepted unchanged, not refused.
base::Result<std::string, std::string> commit_value(std::string_view call, std::string_view field,
                                                    std::string_view text) {
  const auto format = forms::af::parse_format_script(call);
  if (!format) return std::string(text);
  return forms::af::commit_value(*format, field, text);
}

std::optional<std::string> validate(std::string_view call, std::string_view text) {
  return forms::af::validate_range(forms::af::parse_range_script(call), text);
}

std::optional<::vl::js::FormDate> parse_date(std::string_view text, std::string_view pattern) {
  const auto date = forms::af::parse_date(text, pattern);
  if (!date) return std::nullopt;
  return ::vl::js::FormDate{date->year, date->month, date->day, date->hour, date->minute, date->second};
}

// The entries are positional and must follow the member order of FormRules. The host is given this
// table's address, so it has static lifetime.
const ::vl::js::FormRules kRules{&forms::af::parse_number, &format_value, &commit_value, &validate, &parse_date};

}  // namespace

void install_form_rules() { ::vl::js::set_form_rules(&kRules); }

}  // namespace vl::engine::detail
