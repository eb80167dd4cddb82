// Unicode character properties and case mapping from the system's ICU.
// SpiderMonkey's headers carry their own, older ICU headers, so the file
// that calls ICU is compiled apart from them (libs/js/unicode).
#pragma once

#include <string>

namespace vl::js::detail {

bool is_alphabetic(char32_t c);
bool is_alphanumeric(char32_t c);
// Full case mappings: one character may become several.
std::u32string upper_case(char32_t c);
std::u32string lower_case(char32_t c);

}  // namespace vl::js::detail
